#pragma once

#include "renderoptions.h"

#include <stdexcept>
#include <string>

namespace trelvan {
class Workset;
}

namespace trelvan::cli {

// A run that failed (exit status 1); the text names the file and the cause.
class RunError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Renders the one frame of --pair/--at into the output file.
void runPreview(const Workset &ws, const RenderOptions &options);

// Renders the movie (or the --frames slice of it) into numbered still files
// or one GIF file, through the core's movie exporter.
void runMovie(const Workset &ws, const RenderOptions &options);

} // namespace trelvan::cli
