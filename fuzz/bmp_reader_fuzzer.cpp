// BMP files come from anywhere. BmpReader must either give an opaque image of
// the size in the headers or fail with IOError; an image it read must come
// back unchanged through our own BmpWriter and BmpReader.
#include "imageio/bmpreader.h"
#include "imageio/bmpwriter.h"
#include "imageio/bytestream.h"
#include "imageio/ioerror.h"

#include <cstdint>
#include <cstdlib>

using namespace trelvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    BmpReader reader("fuzz.bmp");
    Image image;
    try {
        MemorySource source(data, size);
        image = reader.read(source);
    } catch (const IOError &) {
        return 0;
    }
    // A width or height of 0 gives an image without pixels.
    if (image.isNull())
        return 0;
    if (image.width() != reader.wid || image.height() != reader.hei)
        std::abort();
    for (std::size_t i = 0; i < image.pixelCount(); ++i) {
        if ((image.data()[i] >> 24) != 0xFF)
            std::abort();
    }

    // The round trip checks the reader against our writer; small images take
    // every path of both, and large ones would only spend the run on pixels.
    if (image.pixelCount() > 4096)
        return 0;
    VectorSink sink;
    BmpWriter("fuzz.bmp", image).write(sink);
    MemorySource written(sink.bytes);
    if (BmpReader("fuzz.bmp").read(written) != image)
        std::abort();
    return 0;
}
