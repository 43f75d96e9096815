#include "thumbnailer/bmpload.h"

#include "imageio/bmpreader.h"

namespace trelvan {

Image loadBmp(const std::string &path)
{
    BmpReader reader(path);
    return reader.read();
}

} // namespace trelvan
