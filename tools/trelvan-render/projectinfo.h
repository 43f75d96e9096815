#pragma once

#include <string>

namespace trelvan {
class Workset;
}

namespace trelvan::cli {

// The project as one JSON object: output size, point and boundary counts, the
// key frames (method, step count, offset, source image size or null) and the
// frame totals of one pass and of the forward and back stream.
std::string projectInfoJson(const Workset &ws);

} // namespace trelvan::cli
