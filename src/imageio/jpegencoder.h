#pragma once

#include "imageio/bytestream.h"
#include "imageio/image.h"

#include <string>

namespace trelvan {

// Baseline JPEG (JFIF 1.0) through libjpeg-turbo: APP0 with density units 0
// and density 1 × 1, a comment naming this encoder, one DQT segment with the
// example tables of ITU T.81 Annex K scaled for the quality as libjpeg scales
// them (quality clamped to 1..100, entries to 1..255), SOF0 with Y, Cb, Cr
// (ids 1, 2, 3) each sampled 1 × 1, one DHT segment with the four standard
// Huffman tables (not optimised), one SOS, EOI. Alpha is ignored.
//
//     JpegEncoder::writeFile(path, image, 80);   // throws IOError
//
// An image the encoder cannot write (no pixels, a side over 65500 pixels, an
// error inside libjpeg) fails the call with IOError carrying the reason.
class JpegEncoder
{
public:
    static constexpr const char *kComment = "Trelvan JPEG encoder (libjpeg-turbo)";

    // Writes the JPEG bytes to `sink`. Throws IOError, having written
    // nothing, when the image cannot be encoded; failures of the sink
    // propagate as IOError.
    static void encode(const Image &image, int quality, ByteSink &sink);

    // Writes the JPEG file at `path`, replacing it only when every byte was
    // written. When the image cannot be encoded, or creating or writing the
    // file fails, IOError is thrown and an existing file is left as it was.
    static void writeFile(const std::string &path, const Image &image, int quality);
};

} // namespace trelvan
