#pragma once

#include "render/movieexport.h"

namespace trelvan {

// What the editor does when a frame of a rendering run fails: a console
// line and an error window with the reason, then on with the next frame.
//
//   frame not written     "[ERROR] data write error."      "Data write error"
//   GIF refuses a frame   "ERROR on GIFFormatException"    "GIF format error."
//   GIF file not written  "ERROR on IOException"           "GIF write error"
//
// Called on the run's worker thread; the error windows open on the event
// thread without the worker waiting.
class RunFailureReporter : public ExportListener
{
public:
    AfterFailure failed(const ExportFailure &failure) override;
};

} // namespace trelvan
