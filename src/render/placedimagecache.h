#pragma once

#include "imageio/image.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace trelvan {

class KeyFrame;

// Key frames' placed images (the renderer's input), kept between frames so
// that a frame whose key frames only had their points moved does not scale
// their images again. An entry is found by everything the placed image is
// drawn from: the source image (by owner, not kept alive here), the scale,
// the offsets and the output size. Holds the few most recently used entries.
class PlacedImageCache
{
public:
    explicit PlacedImageCache(std::size_t capacity = 4) : mCapacity(capacity) {}

    // Key frame `frame`'s placed image at the output size `width` × `height`.
    std::shared_ptr<const Image> get(const KeyFrame &frame, int width, int height);

private:
    struct Entry
    {
        std::weak_ptr<const Image> source;
        bool hasSource = false;
        std::int32_t rate = 0, offsetX = 0, offsetY = 0;
        int width = 0, height = 0;
        std::shared_ptr<const Image> placed;
    };
    static bool matches(const Entry &e, const KeyFrame &frame, int width, int height);

    std::mutex mMutex;
    std::size_t mCapacity;
    std::vector<Entry> mEntries; // most recently used last
};

} // namespace trelvan
