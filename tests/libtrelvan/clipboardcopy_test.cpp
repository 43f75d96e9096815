// CopyImageToClipboard hands the program's clipboard writer one packed DIB.
#include "libtrelvan.h"
#include "testmovies.h"

#include "imageio/bmpencoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace trelvan::test {
namespace {

struct Received
{
    std::vector<std::uint8_t> dib;
    int calls = 0;
    int answer = 1;
};

int receive(const std::uint8_t *dib, std::size_t size, void *context)
{
    auto *r = static_cast<Received *>(context);
    r->dib.assign(dib, dib + size);
    ++r->calls;
    return r->answer;
}

class ClipboardCopy : public ::testing::Test
{
protected:
    void TearDown() override { TrelvanSetClipboardWriter(nullptr, nullptr); }
    const std::uint8_t noPalette[1] = {0};
};

TEST_F(ClipboardCopy, WriterGetsHeaderAndPaddedRows)
{
    Received received;
    TrelvanSetClipboardWriter(receive, &received);
    for (int width : {1, 2, 3, 5, 64}) {
        const BmpEncoder encoded(movieFrame(width, 3, width));
        ASSERT_TRUE(CopyImageToClipboard(encoded.infoheader.getBytes().data(), noPalette,
                                         encoded.byteMatrix.getBytes().data()))
            << TrelvanLastError();
        EXPECT_EQ(received.dib, encoded.dibBytes()) << "width " << width;
    }
}

TEST_F(ClipboardCopy, PaletteImagesCarryTheirColourTable)
{
    Received received;
    TrelvanSetClipboardWriter(receive, &received);
    // A 2 × 1 image of 8 bits with two palette entries.
    std::vector<std::uint8_t> header(40, 0);
    header[0] = 40;
    header[4] = 2;
    header[8] = 1;
    header[12] = 1;
    header[14] = 8;
    header[32] = 2;
    const std::uint8_t palette[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    const std::uint8_t pixels[4] = {0, 1, 0, 0};
    ASSERT_TRUE(CopyImageToClipboard(header.data(), palette, pixels));
    std::vector<std::uint8_t> expected = header;
    expected.insert(expected.end(), palette, palette + 8);
    expected.insert(expected.end(), pixels, pixels + 4);
    EXPECT_EQ(received.dib, expected);
}

TEST_F(ClipboardCopy, FailsWithoutAWriterOrWhenTheWriterRefuses)
{
    const BmpEncoder encoded(movieFrame(4, 4, 0));
    const auto *header = encoded.infoheader.getBytes().data();
    const auto *pixels = encoded.byteMatrix.getBytes().data();
    EXPECT_FALSE(CopyImageToClipboard(header, noPalette, pixels));
    EXPECT_NE(std::string(TrelvanLastError()), "");

    Received received;
    received.answer = 0;
    TrelvanSetClipboardWriter(receive, &received);
    EXPECT_FALSE(CopyImageToClipboard(header, noPalette, pixels));
    EXPECT_EQ(received.calls, 1);

    std::vector<std::uint8_t> compressed(encoded.infoheader.getBytes());
    compressed[16] = 1;
    EXPECT_FALSE(CopyImageToClipboard(compressed.data(), noPalette, pixels));
    EXPECT_FALSE(CopyImageToClipboard(nullptr, noPalette, pixels));
    EXPECT_FALSE(CopyImageToClipboard(header, noPalette, nullptr));
    EXPECT_EQ(received.calls, 1);
}

} // namespace
} // namespace trelvan::test
