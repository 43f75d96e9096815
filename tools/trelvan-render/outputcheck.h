#pragma once

#include <cstdint>
#include <string>

namespace trelvan::cli {

// Checks made before anything is rendered, so that a run cannot fail only at
// its first write, nor write over the project it renders.

// The directory that will hold `path` exists and may be written: RunError
// naming the file, the directory and the reason otherwise.
void checkOutputDirectory(const std::string &path);

// UsageError when `path` is the project file itself, by any name: the same
// file followed through links.
void checkNotTheProject(const std::string &path, const std::string &project);

// The same for every numbered still file `basePath` + frame + `extension` of
// the frames `first` to `last`, found by reading the output directory.
void checkSeriesNotTheProject(const std::string &basePath, const std::string &extension,
                              std::int64_t first, std::int64_t last, const std::string &project);

} // namespace trelvan::cli
