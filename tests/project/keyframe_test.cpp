#include "project/keyframe.h"

#include <gtest/gtest.h>

namespace trelvan {
namespace {

constexpr Pixel kYellow = 0xFFFFFF00u;

TEST(KeyFrame, RateOffsetsAndThumbnailSizes)
{
    struct Case
    {
        int iw, ih, rate, maxX, maxY, offX, offY, tw, th;
    };
    const Case cases[] = {
        {400, 300, 1000, 80, 60, 40, 30, 64, 48},
        {160, 100, 2403, 64, 0, 32, 0, 64, 40},
        {320, 240, 1000, 0, 0, 0, 0, 64, 48},
        {49, 49, 6535, 0, 80, 0, 40, 63, 63}, // 64/49*49 falls just short of 64
        {1, 500, 333333, 13, 166426, 6, 83213, 1, 64}, // thin side kept at 1
    };
    for (const Case &c : cases) {
        KeyFrame f(320, 240);
        f.setImage(Image(c.iw, c.ih, 0xFF808080), 320, 240, kDefaultControlColor);
        SCOPED_TRACE(testing::Message() << c.iw << "x" << c.ih);
        EXPECT_EQ(f.rate, c.rate);
        EXPECT_EQ(f.maxOffsetX, c.maxX);
        EXPECT_EQ(f.maxOffsetY, c.maxY);
        EXPECT_EQ(f.offsetX, c.offX);
        EXPECT_EQ(f.offsetY, c.offY);
        ASSERT_NE(f.catImg, nullptr);
        EXPECT_EQ(f.catImg->width(), c.tw);
        EXPECT_EQ(f.catImg->height(), c.th);
    }
}

TEST(KeyFrame, ThumbnailOutlineAndBevel)
{
    KeyFrame f(320, 240);
    f.setImage(Image(400, 300, 0xFF000080), 320, 240, 0xFF808080);
    const Image &t = *f.catImg;
    // Outline from (7, 5) to (55, 40).
    for (int x = 7; x <= 55; ++x) {
        EXPECT_EQ(t.pixel(x, 5), kYellow) << x;
        EXPECT_EQ(t.pixel(x, 40), kYellow) << x;
    }
    for (int y = 5; y <= 40; ++y) {
        EXPECT_EQ(t.pixel(7, y), kYellow) << y;
        EXPECT_EQ(t.pixel(55, y), kYellow) << y;
    }
    EXPECT_EQ(t.pixel(6, 5), 0xFF000080u);
    EXPECT_EQ(t.pixel(8, 6), 0xFF000080u);
    EXPECT_EQ(t.pixel(56, 40), 0xFF000080u);
    // Sunken border: 0x80 * 0.7 = 89, 0x80 / 0.7 = 182.
    EXPECT_EQ(t.pixel(10, 0), 0xFF595959u);
    EXPECT_EQ(t.pixel(0, 10), 0xFF595959u);
    EXPECT_EQ(t.pixel(10, 47), 0xFFB6B6B6u);
    EXPECT_EQ(t.pixel(63, 10), 0xFFB6B6B6u);

    // Moving the window moves the outline.
    f.offsetX = 80;
    f.offsetY = 0;
    f.updateCatalog(320, 240, 0xFF808080);
    EXPECT_EQ(f.catImg->pixel(13, 1), kYellow); // rx = 12, ry = 0
    EXPECT_EQ(f.catImg->pixel(12, 2), 0xFF000080u);
}

TEST(KeyFrame, ThumbnailOutlineFarOutsideIsCutNotOverflowed)
{
    // A 1 by 1 output over a 1 by 1 image: one output pixel is 64 thumbnail
    // pixels, so offsets read from a file reach 64 times the int range.
    KeyFrame f(1, 1);
    f.setImage(Image(1, 1, 0xFF000080), 1, 1, 0xFF808080);
    for (auto [ox, oy] : {std::pair{INT32_MAX, INT32_MIN}, std::pair{INT32_MIN, INT32_MAX},
                          std::pair{INT32_MIN, INT32_MIN}}) {
        f.offsetX = ox;
        f.offsetY = oy;
        f.updateCatalog(1, 1, 0xFF808080);
        ASSERT_NE(f.catImg, nullptr);
        EXPECT_EQ(f.catImg->width(), 64);
    }

    // An outline whose left edge lies off the thumbnail keeps its visible
    // part: 400 by 300 on 320 by 240 (s = 0.16), offsets (-200, 40) give
    // rx = -32, ry = 6, rw = 51, rh = 38.
    KeyFrame g(320, 240);
    g.setImage(Image(400, 300, 0xFF000080), 320, 240, 0xFF808080);
    g.offsetX = -200;
    g.offsetY = 40;
    g.updateCatalog(320, 240, 0xFF808080);
    const Image &t = *g.catImg;
    for (int x = 1; x <= 17; ++x) {
        EXPECT_EQ(t.pixel(x, 7), kYellow) << x;
        EXPECT_EQ(t.pixel(x, 42), kYellow) << x;
    }
    EXPECT_EQ(t.pixel(18, 7), 0xFF000080u);
    for (int y = 7; y <= 42; ++y)
        EXPECT_EQ(t.pixel(17, y), kYellow) << y;
    EXPECT_EQ(t.pixel(1, 20), 0xFF000080u);
}

TEST(KeyFrame, ReducedThumbnailAveragesInsteadOfAliasing)
{
    // One-pixel stripes reduce to their mean, not to whichever stripe a
    // nearest-neighbour sampler would hit.
    Image stripes(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            stripes.setPixel(x, y, (x % 2) ? 0xFFFFFFFFu : 0xFF000000u);
    KeyFrame f(640, 480);
    f.setImage(stripes, 640, 480, kDefaultControlColor);
    const Pixel p = f.catImg->pixel(20, 20);
    EXPECT_NEAR(redOf(p), 128, 1);
    EXPECT_EQ(redOf(p), greenOf(p));
}

TEST(KeyFrame, PlacedImageCutsAtOffsetsAndScales)
{
    // 2 × 1 image, red then blue, enlarged into 4 × 4: rate 4000, 8 × 4.
    Image src(2, 1);
    src.setPixel(0, 0, 0xFFFF0000);
    src.setPixel(1, 0, 0xFF0000FF);
    KeyFrame f(4, 4);
    f.setImage(src, 4, 4, kDefaultControlColor);
    EXPECT_EQ(f.rate, 4000);
    EXPECT_EQ(f.maxOffsetX, 4);
    EXPECT_EQ(f.offsetX, 2);
    f.offsetX = 0;
    Image placed = f.placedImage(4, 4);
    ASSERT_EQ(placed.width(), 4);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(placed.pixel(0, y), 0xFFFF0000u);
        EXPECT_EQ(placed.pixel(1, y), 0xFFFF0000u);
        // Bilinear towards the blue pixel, whose centre lies at x = 5.5.
        EXPECT_GT(blueOf(placed.pixel(3, y)), blueOf(placed.pixel(2, y)));
        EXPECT_LT(redOf(placed.pixel(3, y)), 255);
    }
    f.offsetX = 4;
    placed = f.placedImage(4, 4);
    EXPECT_EQ(placed.pixel(3, 0), 0xFF0000FFu);
}

TEST(KeyFrame, PlacedImageUnscaledIsExactAndBlankIsWhite)
{
    Image src(6, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            src.setPixel(x, y, opaqueRgb(x * 40, y * 50, 7));
    KeyFrame f(4, 3);
    f.setImage(src, 4, 3, kDefaultControlColor);
    EXPECT_EQ(f.rate, 1000);
    f.offsetX = 2;
    f.offsetY = 1;
    const Image placed = f.placedImage(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(placed.pixel(x, y), src.pixel(x + 2, y + 1));

    KeyFrame blank(4, 3);
    EXPECT_EQ(blank.placedImage(4, 3), Image(4, 3, 0xFFFFFFFF));
}

TEST(KeyFrame, TransparentPixelsArePlacedOverWhite)
{
    KeyFrame f(2, 1);
    Image src(2, 1);
    src.setPixel(0, 0, 0x00000000);
    src.setPixel(1, 0, 0x80000000);
    f.setImage(src, 2, 1, kDefaultControlColor);
    const Image placed = f.placedImage(2, 1);
    EXPECT_EQ(placed.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(placed.pixel(1, 0), 0xFF7F7F7Fu);
}

TEST(KeyFrame, DeletePointShiftsAllLaterPositions)
{
    KeyFrame f(320, 240);
    for (int i = 0; i < TrelvanRSRC::kMaxpoint; ++i)
        f.point[i] = {i, -i};
    f.deletePoint(4);
    EXPECT_EQ(f.point[4], (Point{5, -5}));
    EXPECT_EQ(f.point[1022], (Point{1023, -1023}));
    EXPECT_EQ(f.point[1023], (Point{1023, -1023}));
}

TEST(KeyFrame, CopyFromWithoutImageClearsImageAndThumbnail)
{
    KeyFrame with(320, 240);
    with.setImage(Image(400, 300, 0xFF102030), 320, 240, kDefaultControlColor);
    KeyFrame without(320, 240);
    without.nFrame = 3;
    without.offsetX = 11;
    with.copyFrom(without, 320, 240, kDefaultControlColor);
    EXPECT_FALSE(with.hasImage());
    EXPECT_EQ(with.catImg, nullptr);
    EXPECT_EQ(with.nFrame, 3);
    EXPECT_EQ(with.offsetX, 11);
    EXPECT_EQ(with.rate, 1000);
}

// A copy takes the source's thumbnail over only while it shows what the copy
// holds; otherwise it draws its own, exactly as a fresh thumbnail.
TEST(KeyFrame, CopyFromReusesOnlyACurrentThumbnail)
{
    const Pixel otherColor = 0xFF336699u;
    const struct
    {
        const char *name;
        void (*change)(KeyFrame &source);
        int width;
        Pixel color;
        bool reused;
    } cases[] = {
        {"current", [](KeyFrame &) {}, 320, kDefaultControlColor, true},
        {"offset changed after drawing", [](KeyFrame &s) { s.offsetX += 7; }, 320,
         kDefaultControlColor, false},
        {"image replaced after drawing",
         [](KeyFrame &s) { s.img = std::make_shared<const Image>(400, 300, 0xFF00FF00u); }, 320,
         kDefaultControlColor, false},
        {"another output size", [](KeyFrame &) {}, 300, kDefaultControlColor, false},
        {"another control colour", [](KeyFrame &) {}, 320, otherColor, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KeyFrame source(320, 240);
        source.setImage(Image(400, 300, 0xFF102030u), 320, 240, kDefaultControlColor);
        c.change(source);
        KeyFrame copy(c.width, 240);
        copy.copyFrom(source, c.width, 240, c.color);

        KeyFrame fresh(c.width, 240);
        fresh.img = source.img;
        fresh.offsetX = source.offsetX;
        fresh.offsetY = source.offsetY;
        fresh.updateRate(c.width, 240);
        fresh.updateCatalog(c.width, 240, c.color);
        ASSERT_NE(copy.catImg, nullptr);
        EXPECT_EQ(*copy.catImg, *fresh.catImg);
        EXPECT_EQ(copy.catImg == source.catImg, c.reused);
    }
}

} // namespace
} // namespace trelvan
