#include "imageio/bmpwriter.h"

#include "imageio/bmprows.h"
#include "imageio/datastream.h"
#include "imageio/ioerror.h"
#include "imageio/rgbcounter.h"
#include "imageio/safefile.h"

#include <cstring>
#include <limits>
#include <vector>

namespace trelvan {

namespace {

int depthFor(int colorCount)
{
    if (colorCount < 0)
        return 24;
    if (colorCount > 16)
        return 8;
    if (colorCount > 2)
        return 4;
    return 1;
}

} // namespace

BmpWriter::BmpWriter(std::string path, const Image &image)
    : path(std::move(path)), pix(image.data()), wid(image.width()), hei(image.height())
{
}

void BmpWriter::write()
{
    writeFileAtomically(path, [this](ByteSink &sink) { write(sink); });
}

void BmpWriter::write(ByteSink &sink)
{
    RGBCounter counter(pix, std::size_t(wid) * std::size_t(hei), 256);
    rgbcount = counter.count();
    const int bits = depthFor(rgbcount);
    rgbquadints = bits == 24 ? 0 : 1 << bits;
    rgbquadbytes = 4 * rgbquadints;

    const std::int64_t rowLength = rowBytes(wid, bits);
    const std::int64_t sizeImage = rowLength * hei;
    const std::int64_t fileSize = 54 + rgbquadbytes + sizeImage;
    if (fileSize > std::numeric_limits<std::int32_t>::max())
        throw IOError("image too large for BMP");
    widthbytes = int(rowLength);

    bfType = kBmpType;
    bfOffBits = 54 + rgbquadbytes;
    bfSize = std::int32_t(fileSize);
    bfReserved1 = 0;
    bfReserved2 = 0;
    setInfoFields(wid, hei, bits, std::int32_t(sizeImage));
    storeFileHeader();
    storeInfoHeader();

    // Rows go through the stream's buffer, so a file costs few system calls.
    DataOutput out(sink);
    out.writeBytes(fileheader.bytes.data(), fileheader.bytes.size());
    out.writeBytes(infoheader.bytes.data(), infoheader.bytes.size());

    if (rgbquadints > 0) {
        std::vector<std::uint8_t> palette(std::size_t(rgbquadbytes), 0);
        const auto &table = counter.getTable();
        for (int i = 0; i < rgbcount; ++i) {
            const std::int32_t c = table[std::size_t(i)];
            palette[std::size_t(4 * i)] = std::uint8_t(c & 0xFF);
            palette[std::size_t(4 * i + 1)] = std::uint8_t((c >> 8) & 0xFF);
            palette[std::size_t(4 * i + 2)] = std::uint8_t((c >> 16) & 0xFF);
        }
        out.writeBytes(palette.data(), palette.size());
    }

    std::vector<std::uint8_t> row(std::size_t(widthbytes), 0);
    for (int y = hei - 1; y >= 0; --y) {
        const Pixel *src = pix + std::size_t(y) * std::size_t(wid);
        std::memset(row.data(), 0, row.size());
        if (bits == 24) {
            encodeBmpRow24(src, wid, row.data());
        } else if (wid > 0) {
            // Neighbouring pixels mostly share a colour; reuse the last lookup.
            Pixel lastColor = src[0] & 0xFFFFFF;
            int lastIndex = counter.getIndex(lastColor);
            for (int x = 0; x < wid; ++x) {
                const Pixel color = src[x] & 0xFFFFFF;
                if (color != lastColor) {
                    lastColor = color;
                    lastIndex = counter.getIndex(color);
                }
                const auto index = std::uint8_t(lastIndex);
                if (bits == 8)
                    row[std::size_t(x)] = index;
                else if (bits == 4)
                    row[std::size_t(x / 2)] |= std::uint8_t((x % 2 == 0) ? index << 4 : index);
                else
                    row[std::size_t(x / 8)] |= std::uint8_t(index << (7 - x % 8));
            }
        }
        out.writeBytes(row.data(), row.size());
    }
    out.flush();
}

} // namespace trelvan
