#pragma once

#include "imageio/image.h"
#include "project/workset.h"

#include <memory>
#include <random>

namespace trelvan::test {

// An image of random colours.
Image randomImage(std::mt19937 &rng, int width, int height);

// A random project for comparing engines: 2 or 3 key frames, free and
// boundary points moved independently in every key frame (some far outside
// the output rectangle), now and then a boundary whose ends coincide, all
// three methods, images larger or smaller than the output placed at random
// offsets, and key frames without an image.
std::unique_ptr<Workset> randomProject(std::mt19937 &rng, int width, int height);

// A project of the given size whose two key frames hold `first` and `second`
// (each of the output size, so placed unscaled at offset 0).
std::unique_ptr<Workset> twoFrameProject(const Image &first, const Image &second);

// The pixels (i × step, j × step) of `full`, as pixel (i, j).
Image sampledImage(const Image &full, int step);

// A 21 × 15 random project of three key frames with segments of 3 and 2
// steps ("Morph between", then "Warp to"): 6 frames, 11 forward and back.
std::unique_ptr<Workset> smallMovie();

// An image whose pixel (x, y) has red x, green y and blue `blue`: a traced
// pixel can be read back from the colour (sizes up to 256).
Image coordinateImage(int width, int height, int blue);

} // namespace trelvan::test
