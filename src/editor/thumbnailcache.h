#pragma once

#include "imageio/image.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

namespace trelvan {

class KeyFrame;

// The key frame strip's thumbnails, drawn when first shown and kept until
// what they show changes. A thumbnail is found by everything it was drawn
// from (the image, the offsets and scale, the output size and the control
// colour), not by the key frame's index, so key frames that move within the
// project (insert, delete) keep theirs, and one whose image or offsets
// changed (import, drag, undo) is drawn anew without anyone telling the cache.
class ThumbnailCache
{
public:
    // The thumbnail of `frame` in a project of `width` × `height`; a null
    // image for a key frame without image.
    QImage thumbnail(const KeyFrame &frame, int width, int height, Pixel controlColor);

    // Thumbnails drawn so far (not found in the cache).
    std::uint64_t drawCount() const { return draws; }
    // Thumbnails held.
    std::size_t size() const { return entries.size(); }
    void clear() { entries.clear(); }

private:
    struct Entry
    {
        // Identified by its owner, not its address, which a later image
        // could reuse; the cache does not keep the image alive.
        std::weak_ptr<const Image> image;
        std::int32_t offsetX = 0, offsetY = 0, rate = 0;
        int width = 0, height = 0;
        Pixel controlColor = 0;
        QImage picture;
        std::uint64_t lastUse = 0;
    };
    static bool drawnFrom(const Entry &entry, const KeyFrame &frame, int width, int height,
                          Pixel controlColor);
    void makeRoom();

    std::vector<Entry> entries;
    std::uint64_t uses = 0;
    std::uint64_t draws = 0;
};

} // namespace trelvan
