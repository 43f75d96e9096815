#pragma once

#include "imageio/gifimage.h"
#include "imageio/imagecolordecreaser.h"
#include "render/framesink.h"

#include <string>

namespace trelvan {

// The movie as one animated GIF file. Every frame is reduced to the fixed
// 216-colour palette and collected; finish() gives every frame the same delay,
// sets the play count and writes the whole file at once (replacing an old
// file only when complete). A frame the GIF refuses throws
// GIFFormatException and is left out; the frames after it are still taken.
// A sink that holds no frame at finish() (a run cancelled before its first
// frame, or one whose every frame was refused) writes nothing.
class GifSink : public FrameSink
{
public:
    // `delay` in hundredths of a second (100 / frames per second); `playCount`
    // 0 plays endlessly.
    GifSink(std::string path, int delay, int playCount);

    // The path for a chosen output name: "gif" is added as the default suffix
    // of its file name (anim -> anim.gif, a.b stays a.b).
    static std::string pathFor(const std::string &outputPath);

    void writeFrame(std::int64_t frame, const Image &image) override;
    void finish() override;
    std::string targetOf(std::int64_t frame) const override;

    // Frames held so far.
    int frameCount() const { return int(mGif.tableBasedImages.size()); }

private:
    std::string mPath;
    int mDelay;
    int mPlayCount;
    GIFImage mGif;
    ImageColorDecreaser mReducer; // one result buffer for every frame
};

} // namespace trelvan
