#pragma once

#include "imageio/bytestream.h"

#include <functional>
#include <string>

namespace trelvan {

// Writes a whole file so that it never replaces a good file with a broken one:
// the bytes go to a temporary file in the same directory, which is flushed to
// disk and renamed over `path` only after `writer` returned. When anything
// fails, the temporary is removed, the old file stays as it was, and IOError
// (or whatever `writer` threw) propagates.
void writeFileAtomically(const std::string &path, const std::function<void(ByteSink &)> &writer);

} // namespace trelvan
