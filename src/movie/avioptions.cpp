#include "movie/avioptions.h"

#include "dialogs/trelvanrsrc.h"

namespace trelvan {

const char *const kAviCompressorLabels[kAviCompressorCount] = {
    TrelvanRSRC::kMSVC, TrelvanRSRC::kMRLE, TrelvanRSRC::kJPEG, TrelvanRSRC::kCVID,
    TrelvanRSRC::kYUV9, TrelvanRSRC::kRT21, TrelvanRSRC::kIV32};

} // namespace trelvan
