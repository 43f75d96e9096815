// Writes the seed corpora of the fuzz targets: valid files made by our own
// writers, and damaged copies of them cut by hand (truncated, patched fields).
// Usage: fuzz_seedgen <corpus root>   (writes <root>/<target>/<name>)
#include "imageio/bytestream.h"
#include "imageio/datastream.h"
#include "project/workset.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace trelvan;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

fs::path gRoot;

void put(const std::string &target, const std::string &name, const Bytes &bytes)
{
    const fs::path dir = gRoot / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + (dir / name).string());
}

Bytes patchedBE(Bytes b, std::size_t offset, std::int32_t value)
{
    const auto u = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        b.at(offset + std::size_t(i)) = std::uint8_t(u >> (24 - 8 * i));
    return b;
}

Bytes cut(const Bytes &b, std::size_t n) { return Bytes(b.begin(), b.begin() + std::ptrdiff_t(n)); }

Image gradient(int w, int h)
{
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, opaqueRgb(x * 37 & 255, y * 53 & 255, (x + y) * 11 & 255));
    return img;
}

Bytes projectBytes(Workset &ws)
{
    VectorSink sink;
    DataOutput out(sink);
    ws.write(out);
    return sink.bytes;
}

void projectSeeds()
{
    const std::string t = "project_reader";

    Workset plain;
    plain.init(320, 240);
    const Bytes empty = projectBytes(plain);
    put(t, "new-320x240", empty);

    // Images smaller, larger and thinner than the output, moved off centre;
    // free points, an extra boundary, reserved values, every method.
    Workset rich;
    rich.init(16, 12);
    (void)rich.insertKeyFrame(1);
    rich.addPoint({3, 4});
    rich.addPoint({-2, 20});
    rich.addBound(4, 5);
    rich.addBound(0, 4);
    rich.dmy2 = 77;
    rich.frame(0).dmy1 = -1;
    rich.frame(1).method = kMethodWarpFrom;
    rich.frame(1).nFrame = 3;
    rich.frame(2).method = kMethodWarpTo;
    rich.setImage(0, gradient(5, 4));
    rich.setImage(1, gradient(40, 1));
    rich.setImage(2, gradient(20, 14));
    rich.frame(2).offsetX = 2;
    rich.frame(2).offsetY = -1;
    const Bytes richBytes = projectBytes(rich);
    put(t, "images-3-frames", richBytes);

    Workset tiny;
    tiny.init(1, 1);
    tiny.setImage(1, gradient(1, 1));
    put(t, "output-1x1", projectBytes(tiny));

    Workset wide;
    wide.init(16384, 2);
    wide.setImage(0, gradient(3, 2));
    put(t, "output-16384x2", projectBytes(wide));

    // Damaged copies.
    put(t, "cut-in-header", cut(empty, 20));
    put(t, "cut-in-pixels", cut(richBytes, richBytes.size() - 5));
    Bytes old = empty;
    old[2] = '2';
    put(t, "version-2.00", old);
    Bytes badUtf = empty;
    badUtf[3] = 0xC0;
    put(t, "version-bad-utf8", badUtf);
    put(t, "points-1025", patchedBE(empty, 6, 1025));
    put(t, "bounds-negative", patchedBE(empty, 10, -1));
    put(t, "keyframes-129", patchedBE(empty, 14, 129));
    put(t, "boundary-end-out", patchedBE(empty, 54, 4));
    const std::size_t image0 = 50 + 32 + 28 + 32; // first key frame's image block
    put(t, "image-huge-claim", patchedBE(patchedBE(empty, image0, 100000), image0 + 4, 100000));
    put(t, "nframe-0", patchedBE(empty, 50 + 32 + 4, 0));
    put(t, "offset-extreme", patchedBE(patchedBE(projectBytes(tiny), 50 + 32 + 64 + 8, 0x7FFFFFFF),
                                       50 + 32 + 64 + 12, INT32_MIN));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_seedgen <corpus root>\n";
        return 2;
    }
    gRoot = argv[1];
    try {
        projectSeeds();
    } catch (const std::exception &e) {
        std::cerr << "fuzz_seedgen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
