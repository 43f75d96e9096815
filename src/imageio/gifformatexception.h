#pragma once

#include "imageio/ioerror.h"

namespace trelvan {

// A frame that a GIF cannot hold (more than 256 colours over all frames, no
// pixels, a side over 65535). A kind of IOError, so that callers handling
// input/output failures handle it too.
class GIFFormatException : public IOError
{
public:
    using IOError::IOError;
};

} // namespace trelvan
