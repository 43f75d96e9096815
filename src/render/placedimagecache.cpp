#include "render/placedimagecache.h"

#include "project/keyframe.h"

namespace trelvan {

bool PlacedImageCache::matches(const Entry &e, const KeyFrame &frame, int width, int height)
{
    if (e.width != width || e.height != height || e.hasSource != frame.hasImage())
        return false;
    if (!frame.hasImage())
        return true; // plain white
    // An expired owner never matches: its address may belong to a new image.
    const std::shared_ptr<const Image> source = e.source.lock();
    return source && source == frame.img && e.rate == frame.rate && e.offsetX == frame.offsetX &&
           e.offsetY == frame.offsetY;
}

std::shared_ptr<const Image> PlacedImageCache::get(const KeyFrame &frame, int width, int height)
{
    {
        const std::lock_guard lock(mMutex);
        for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
            if (matches(*it, frame, width, height)) {
                Entry hit = std::move(*it);
                mEntries.erase(it);
                mEntries.push_back(hit);
                return hit.placed;
            }
        }
    }
    // Drawn outside the lock: scaling a large image takes a while.
    Entry e;
    e.source = frame.img;
    e.hasSource = frame.hasImage();
    e.rate = frame.rate;
    e.offsetX = frame.offsetX;
    e.offsetY = frame.offsetY;
    e.width = width;
    e.height = height;
    e.placed = std::make_shared<const Image>(frame.placedImage(width, height));
    const std::lock_guard lock(mMutex);
    if (mEntries.size() >= mCapacity)
        mEntries.erase(mEntries.begin());
    mEntries.push_back(e);
    return e.placed;
}

} // namespace trelvan
