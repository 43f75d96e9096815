// Whatever bytes the clipboard holds go to BmpDecoder, which never fails: it
// must stay inside the bytes and give an opaque image, and an image it made
// must come back unchanged through our own BmpEncoder and BmpDecoder.
#include "imageio/bmpdecoder.h"
#include "imageio/bmpencoder.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>

using namespace trelvan;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The decoder reports what it cannot decode on the console; millions of
    // those lines would only slow the run.
    std::cout.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const BmpDecoder decoder(data, size);
    const Image &image = decoder.getImage();
    if (decoder.count > size)
        std::abort();
    for (std::size_t i = 0; i < image.pixelCount(); ++i) {
        if ((image.data()[i] >> 24) != 0xFF)
            std::abort();
    }
    if (image.isNull())
        return 0;
    if (image.width() != decoder.width || image.height() != decoder.height)
        std::abort();

    const BmpEncoder encoder(image);
    if (BmpDecoder(encoder.dibBytes()).getImage() != image)
        std::abort();
    return 0;
}
