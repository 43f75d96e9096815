#include "thumbnailer/bmpload.h"

#include "imageio/ioerror.h"

namespace trelvan {

Image loadBmp(const std::string &path)
{
    throw IOError("no BMP reader: " + path);
}

} // namespace trelvan
