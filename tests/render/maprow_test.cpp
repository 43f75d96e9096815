#include "render/maprow.h"

#include "referencerender.h"
#include "render/render.h"
#include "render/warpframe.h"
#include "testprojects.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <random>

namespace trelvan {

void PrintTo(const MapPath &path, std::ostream *os)
{
    *os << path.name;
}

namespace {

// Runs every check once per instruction-set path this processor can take,
// the plain scalar loop included.
class MapPaths : public ::testing::TestWithParam<MapPath>
{
protected:
    void SetUp() override { useMapPath(GetParam()); }
    void TearDown() override { useBestMapPath(); }
};

TEST_P(MapPaths, RowsEqualTheSampleMapping)
{
    std::mt19937 rng(31337);
    for (int round = 0; round < 30; ++round) {
        const int w = std::uniform_int_distribution<int>(1, 45)(rng);
        const int h = std::uniform_int_distribution<int>(1, 20)(rng);
        const auto ws = test::randomProject(rng, w, h);
        const int t = round % 3 == 0 ? 50 : std::uniform_int_distribution<int>(0, 100)(rng);
        const WarpFrame frame(*ws, 0, t);
        MapScratch scratch(frame), sampleScratch(frame);
        TracedRow row(w);
        // A sampling step traces every step-th column, from column 0.
        const int step = 1 + round % 4;
        for (int y = -2; y < h + 2; ++y) {
            for (double qx : {0.001, 0.5}) {
                const double sy = y + (y % 2 ? 0.5 : 0.001);
                mapRow(frame, qx, sy, row, scratch, step);
                for (int i = 0; i < sampledSize(w, step); ++i) {
                    const int x = i * step;
                    const SourcePixels p = mapSample(frame, x + qx, sy, sampleScratch);
                    ASSERT_EQ((std::array{row.x0[std::size_t(i)], row.y0[std::size_t(i)],
                                          row.x1[std::size_t(i)], row.y1[std::size_t(i)]}),
                              (std::array{p.x0, p.y0, p.x1, p.y1}))
                        << GetParam().name << " round " << round << " step " << step << " sample ("
                        << x + qx << ", " << sy << ")";
                }
            }
        }
    }
}

TEST_P(MapPaths, FramesEqualThePlainReference)
{
    std::mt19937 rng(2718);
    for (int round = 0; round < 24; ++round) {
        const auto ws = test::randomProject(rng, std::uniform_int_distribution<int>(3, 37)(rng),
                                            std::uniform_int_distribution<int>(3, 21)(rng));
        const int quality = (int[]){1, 2, 4}[round % 3];
        const bool halfway = round % 4 == 0;
        const int k = halfway ? 0 : std::uniform_int_distribution<int>(0, ws->nKFrame - 2)(rng);
        const int t = halfway ? 50 : std::uniform_int_distribution<int>(0, 100)(rng);
        const Image full = referenceRender(*ws, k, quality, t, t);
        // Every sampling step gives the whole frame's pixels at its sample points.
        for (int step = 1; step <= 4; ++step) {
            Render render(*ws);
            render.threads = 1 + (round + step) % 2;
            render.step = step;
            Image out(sampledSize(ws->width, step), sampledSize(ws->height, step));
            ASSERT_TRUE(render.doRender(k, quality, t, t, out, nullptr, 1, 0));
            ASSERT_EQ(out, test::sampledImage(full, step))
                << GetParam().name << " round " << round << " step " << step << " threads "
                << render.threads;
        }
    }
}

// Scenes whose traced coordinates fall on whole pixels or close to them,
// where the vector paths' estimate cannot prove its pixels and must give way
// to the exact mapping, lane by lane or for a whole vector.
TEST_P(MapPaths, RowsOnWholePixelsEqualTheSampleMapping)
{
    struct Scene
    {
        const char *name;
        int t;
        // Changes the random project's points.
        std::function<void(Workset &, std::mt19937 &)> arrange;
    };
    auto everyFrame = [](Workset &ws, auto move) {
        for (int k = 1; k < ws.nKFrame; ++k) {
            for (int i = 0; i < ws.nPoint; ++i)
                ws.frame(k).point[std::size_t(i)] = move(ws.frame(0).point[std::size_t(i)]);
        }
    };
    auto addAnchors = [](Workset &ws, std::mt19937 &rng, int count) {
        for (int i = 0; i < count; ++i) {
            const int p = ws.addPoint({std::uniform_int_distribution<int>(0, ws.width)(rng),
                                       std::uniform_int_distribution<int>(0, ws.height)(rng)});
            if (i % 3 == 2)
                ws.addBound(p - 1, p);
        }
    };
    const Scene scenes[] = {
        {"the first key frame's own time", 0, [](Workset &, std::mt19937 &) {}},
        {"the second key frame's own time", 100, [](Workset &, std::mt19937 &) {}},
        {"points that stay", 37,
         [&](Workset &ws, std::mt19937 &) { everyFrame(ws, [](Point p) { return p; }); }},
        {"every point moved by whole pixels", 50,
         [&](Workset &ws, std::mt19937 &) {
             everyFrame(ws, [](Point p) { return Point{p.x + 3, p.y - 2}; });
         }},
        {"many anchors that stay", 50,
         [&](Workset &ws, std::mt19937 &rng) {
             addAnchors(ws, rng, 150);
             everyFrame(ws, [](Point p) { return p; });
         }},
        {"positions near the 32-bit limits", 50,
         [&](Workset &ws, std::mt19937 &rng) {
             const int far = 2'000'000'000;
             for (int i = 0; i < 3; ++i)
                 ws.addPoint({std::uniform_int_distribution<int>(-far, far)(rng), far - i});
             ws.addBound(ws.nPoint - 2, ws.nPoint - 1);
             for (int k = 1; k < ws.nKFrame; ++k)
                 ws.frame(k).point[std::size_t(ws.nPoint - 1)] = {-far, -far};
         }},
    };
    std::mt19937 rng(4242);
    for (const Scene &scene : scenes) {
        for (int round = 0; round < 4; ++round) {
            const int w = std::uniform_int_distribution<int>(17, 45)(rng);
            const int h = std::uniform_int_distribution<int>(3, 12)(rng);
            auto ws = test::randomProject(rng, w, h);
            scene.arrange(*ws, rng);
            const WarpFrame frame(*ws, 0, scene.t);
            MapScratch scratch(frame), sampleScratch(frame);
            TracedRow row(w);
            for (int step = 1; step <= 3; ++step) {
                for (int y = -1; y <= h; ++y) {
                    for (double qx : {0.0, 0.001, 0.5}) {
                        for (double sy : {double(y), y + 0.5}) {
                            mapRow(frame, qx, sy, row, scratch, step);
                            for (int i = 0; i < sampledSize(w, step); ++i) {
                                const double sx = i * step + qx;
                                const SourcePixels p = mapSample(frame, sx, sy, sampleScratch);
                                const std::size_t c = std::size_t(i);
                                ASSERT_EQ((std::array{row.x0[c], row.y0[c], row.x1[c], row.y1[c]}),
                                          (std::array{p.x0, p.y0, p.x1, p.y1}))
                                    << GetParam().name << ", " << scene.name << ", round " << round
                                    << ", step " << step << ", sample (" << sx << ", " << sy << ")";
                            }
                        }
                    }
                }
            }
        }
    }
}

// Samples billions of pixels away (the vector paths' error bound grows with
// the coordinates, up to where it no longer holds) trace as the sample
// mapping traces them.
TEST_P(MapPaths, RowsFarOutsideThePictureEqualTheSampleMapping)
{
    std::mt19937 rng(777);
    const auto ws = test::randomProject(rng, 40, 9);
    const WarpFrame frame(*ws, 0, 41);
    MapScratch scratch(frame), sampleScratch(frame);
    TracedRow row(40);
    for (double sy : {-6e9, 0.5, 6e9}) {
        for (double qx : {0.5, 6e9}) {
            mapRow(frame, qx, sy, row, scratch, 1);
            for (int i = 0; i < 40; ++i) {
                const SourcePixels p = mapSample(frame, i + qx, sy, sampleScratch);
                const std::size_t c = std::size_t(i);
                ASSERT_EQ((std::array{row.x0[c], row.y0[c], row.x1[c], row.y1[c]}),
                          (std::array{p.x0, p.y0, p.x1, p.y1}))
                    << GetParam().name << ", sample (" << i + qx << ", " << sy << ")";
            }
        }
    }
}

TEST(MapPathChoice, EveryPathCanBeChosenAndTheBestComesBack)
{
    const std::vector<MapPath> paths = availableMapPaths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths.front().name, "plain");
    for (const MapPath &p : paths) {
        useMapPath(p);
        EXPECT_EQ(currentMapPath(), p.name);
        EXPECT_EQ(availableMapPaths().size(), paths.size());
        EXPECT_EQ(currentMapPath(), p.name) << "listing the paths keeps the choice";
    }
    useBestMapPath();
    EXPECT_EQ(currentMapPath(), paths.back().name);
}

INSTANTIATE_TEST_SUITE_P(AllPaths, MapPaths, ::testing::ValuesIn(availableMapPaths()),
                         [](const ::testing::TestParamInfo<MapPath> &info) {
                             return info.param.name;
                         });

} // namespace
} // namespace trelvan
