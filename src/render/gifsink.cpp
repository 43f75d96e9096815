#include "render/gifsink.h"

#include "imageio/futils.h"
#include "imageio/imagecolordecreaser.h"

namespace trelvan {

GifSink::GifSink(std::string path, int delay, int playCount)
    : mPath(std::move(path)), mDelay(delay), mPlayCount(playCount)
{
}

std::string GifSink::pathFor(const std::string &outputPath)
{
    return directoryOf(outputPath) + FUtils::setDefaultSuffix(fileNameOf(outputPath), "gif");
}

void GifSink::writeFrame(std::int64_t, const Image &image)
{
    mReducer.decrease(image);
    mGif.addFrame(mReducer.dstImage);
    // Compressing here, on the writer thread while the next frame renders,
    // leaves only the copying of the codes to the end of the run.
    mGif.compressAhead();
}

void GifSink::finish()
{
    if (frameCount() == 0)
        return;
    for (int i = 0; i < frameCount(); ++i)
        mGif.setDelay(i, mDelay);
    mGif.setIterationCount(mPlayCount);
    mGif.writeFile(mPath);
}

std::string GifSink::targetOf(std::int64_t) const
{
    return mPath;
}

} // namespace trelvan
