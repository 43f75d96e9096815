#pragma once

#include "imageio/gifformatexception.h"
#include "imageio/gifoutputstream.h"
#include "imageio/image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelvan {

// An animated GIF89a in memory and its writer. All frames share one global
// colour table that grows as frames bring new colours (at most 256 in all);
// a frame is kept as one table index per pixel and compressed when written.
// Frames are placed at the top left, not interlaced, without local tables or
// transparency. Alpha is ignored.
//
//     GIFImage gif(first);                 // throws GIFFormatException
//     gif.addFrame(next);                 // for every further frame
//     for (int i = 0; i < frames; ++i)
//         gif.setDelay(i, delay);          // hundredths of a second
//     gif.setIterationCount(0);            // 0: play endlessly
//     gif.writeFile(path);                 // or write(GIFOutputStream&)
//
// An empty GIFImage() starts its animation with the first frame that is
// added to it, so a refused first frame does not spoil the frames after it.
// Delays for frames it does not hold are ignored; writing it before any frame
// was added throws GIFFormatException and writes nothing.
class GIFImage
{
public:
    static constexpr int GIF87a = 0;
    static constexpr int GIF89a = 1;
    static constexpr int IMAGE_SEPARATOR = 0x2C;
    static constexpr int EXTENSION_INTRODUCER = 0x21;
    static constexpr int TRAILER = 0x3B;
    static constexpr int PLAIN_TEXT = 1;
    static constexpr int GRAPHIC_CONTROL = 0xF9;
    static constexpr int COMMENT = 254;
    static constexpr int APPLICATION = 0xFF;
    static constexpr const char *NETSCAPE2_0 = "NETSCAPE2.0";
    static constexpr int NONE = 0;
    static constexpr int LEAVE_IN_PLACE = 1;
    static constexpr int RESTORE_TO_BACKGROUND = 2;
    static constexpr int RESTORE_TO_PREVIOUS = 3;

    // Colours are 0x00RRGGBB.
    struct Block
    {
    };
    struct Header
    {
        int version = GIF89a;
    };
    struct LogicalScreenDescriptor : Block
    {
        int logicalScreenWidth = 0;
        int logicalScreenHeight = 0;
        int globalColorTableBppMinus1 = 7;
        bool globalColorTableSorted = false;
        int originalImageBppMinus1 = 7;
        bool globalColorTablePresent = true;
        int backgroundColorIndex = 0;
        int pixelAspectRatio = 0;
    };
    struct ColorTable
    {
        std::vector<std::uint32_t> colors; // 2^b entries: the colours, then black filler
        int usedColors = 0;                // entries before the filler
    };
    struct LogicalScreen
    {
        LogicalScreenDescriptor descriptor;
        ColorTable globalColorTable;
    };
    struct ImageDescriptor : Block
    {
        int imageLeftPosition = 0;
        int imageTopPosition = 0;
        int imageWidth = 0;
        int imageHeight = 0;
        bool localColorTablePresent = false;
        bool imageInterlaced = false;
        bool localColorTableSorted = false;
        int reserved = 0;
        int localColorTableBppMinus1 = 0;
    };
    struct ImageData
    {
        std::vector<std::uint8_t> pixels;
        // The pixels' LZW codes made ahead by compressAhead(), valid while
        // the table's depth is still codesBpp (0: none made). At depth 8 the
        // pixels themselves are then empty.
        std::vector<std::uint8_t> codes;
        int codesBpp = 0;
    };
    struct GraphicControlExtension : Block
    {
        int reserved = 0;
        int disposalMethod = NONE;
        bool userInputFlag = false;
        bool transparentColorFlag = false;
        int delayTime = 0;
        int transparentColorIndex = 0;
    };
    struct TableBasedImage
    {
        std::optional<GraphicControlExtension> graphicControlExtension;
        ImageDescriptor descriptor;
        std::optional<ColorTable> localColorTable;
        ImageData data;
    };
    struct ApplicationExtension : Block
    {
        std::string identifier;
        std::string authenticationCode;
        std::vector<std::uint8_t> data;
    };
    struct NetscapeExtension : ApplicationExtension
    {
        NetscapeExtension()
        {
            identifier = "NETSCAPE";
            authenticationCode = "2.0";
            data = {1, 0, 0};
        }
    };

    // Empty: no header, no logical screen, no frames.
    GIFImage() = default;
    // A GIF89a whose logical screen has the image's size, with the image as
    // its first frame. Throws GIFFormatException as addImage does.
    explicit GIFImage(const Image &image);

    // Adds the image as the next frame.
    void addFrame(const Image &image) { addImage(image.data(), image.pixelCount(), image.width()); }
    // Adds `count` pixels of the given width as the next frame (height count /
    // width). More than 256 colours over all frames throws
    // GIFFormatException "Image has more than 256 colors" (the caller prints
    // it); a frame without
    // pixels or with a side over 65535 throws too. A refused frame changes
    // nothing.
    void addImage(const Pixel *pixels, std::size_t count, int width);

    // The delay of frame 0, or of frame `index`, in hundredths of a second;
    // the frame then keeps its pixels in place for the next one. Frames that
    // the image does not hold are ignored.
    void setDelay(int delay) { setDelay(0, delay); }
    void setDelay(int index, int delay);
    // The loop count (0 plays endlessly), stored modulo 65536.
    void setIterationCount(int count);

    // Compresses every frame whose codes are missing or were made at another
    // table depth, so that write() only copies them. A writer thread calls it
    // after each frame; the file's bytes are the same with or without it.
    // Once the table has its full depth of 8 bits, which no later frame can
    // change, a compressed frame's pixels are released: a long animation then
    // holds its codes only.
    void compressAhead();

    // Writes the whole file to the stream, without flushing it.
    void write(GIFOutputStream &stream) const;
    // Writes the file at `path`, replacing it only when complete.
    void writeFile(const std::string &path) const;

    std::optional<Header> header;
    std::optional<LogicalScreen> logicalScreen;
    std::optional<NetscapeExtension> netscapeExtension;
    std::vector<TableBasedImage> tableBasedImages;

    // Bits per entry of a table holding n colours: the smallest b in 1..8
    // with n <= 2^b.
    static int bitsFor(int n);
};

} // namespace trelvan
