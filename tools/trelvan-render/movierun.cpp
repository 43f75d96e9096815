#include "movierun.h"

#include "consoleprogress.h"
#include "imageio/bmpwriter.h"
#include "imageio/futils.h"
#include "imageio/gifimage.h"
#include "imageio/imagecolordecreaser.h"
#include "imageio/ioerror.h"
#include "imageio/jpegencoder.h"
#include "project/projectfile.h"
#include "project/workset.h"
#include "render/framesequence.h"
#include "render/render.h"

#include <memory>
#include <thread>

namespace trelvan::cli {

namespace {

int threadCount(const RenderOptions &options)
{
    if (options.threads > 0)
        return options.threads;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? int(cores) : 1;
}

// "cannot write PATH: cause", without repeating the path when the cause
// already starts with it.
RunError writeError(const std::string &path, const std::string &cause)
{
    return RunError("cannot write " + path + ": " + causeWithoutPath(path, cause));
}

void writeStill(const Image &image, OutputFormat format, const std::string &path, int jpegQuality)
{
    try {
        if (format == OutputFormat::Jpeg)
            JpegEncoder::writeFile(path, image, jpegQuality);
        else
            BmpWriter(path, image).write();
    } catch (const IOError &e) {
        throw writeError(path, e.what());
    }
}

// The placed images of the segment being rendered, drawn once per segment.
class PlacedImageCache
{
public:
    explicit PlacedImageCache(const Workset &ws) : mWs(ws) {}

    void prepare(Render &render, int segment)
    {
        if (segment != mSegment) {
            mFirst = std::make_shared<const Image>(mWs.frame(segment).placedImage(mWs.width, mWs.height));
            mSecond = std::make_shared<const Image>(mWs.frame(segment + 1).placedImage(mWs.width, mWs.height));
            mSegment = segment;
        }
        render.usePlacedImages(mFirst, mSecond);
    }

private:
    const Workset &mWs;
    int mSegment = -1;
    std::shared_ptr<const Image> mFirst, mSecond;
};

// Renders movie frame F of the sequence into IMAGE.
void renderFrame(const Workset &ws, const RenderOptions &options, const FrameSequence &sequence,
                 std::int64_t f, PlacedImageCache &placed, Image &image, ConsoleProgress &progress)
{
    const FrameStep step = sequence.at(f);
    Render render(ws);
    render.threads = threadCount(options);
    placed.prepare(render, step.segment);
    render.doRender(step.segment, options.quality, step.percent, step.percent, image, &progress,
                    sequence.total(), f);
}

// Base path of the still files: OUT's directory and the prefix of its name.
std::string stillBasePath(const std::string &out)
{
    return directoryOf(out) + getPrefix(fileNameOf(out));
}

// The GIF path: OUT with "gif" as the default suffix of its file name.
std::string gifPath(const std::string &out)
{
    return directoryOf(out) + FUtils::setDefaultSuffix(fileNameOf(out), "gif");
}

// Every frame reduced to the fixed palette and collected; the file is written
// once, complete, after the last frame.
void runGif(const Workset &ws, const RenderOptions &options, const FrameSequence &sequence,
            FrameRange range)
{
    const std::string path = gifPath(options.output);
    ConsoleProgress progress(range.last - range.first + 1, options.quiet);
    PlacedImageCache placed(ws);
    Image image(ws.width, ws.height, kOpaque);
    GIFImage gif;
    int frames = 0;
    for (std::int64_t f = range.first; f <= range.last; ++f) {
        renderFrame(ws, options, sequence, f, placed, image, progress);
        try {
            gif.addFrame(ImageColorDecreaser(image).dstImage);
        } catch (const GIFFormatException &e) {
            progress.finish();
            throw RunError("cannot add frame " + std::to_string(f) + " to " + path + ": " + e.what());
        }
        ++frames;
        progress.frameFinished(path);
    }
    for (int i = 0; i < frames; ++i)
        gif.setDelay(i, options.gifDelay());
    gif.setIterationCount(options.loop);
    try {
        gif.writeFile(path);
    } catch (const IOError &e) {
        throw writeError(path, e.what());
    }
}

} // namespace

std::string causeWithoutPath(const std::string &path, const std::string &message)
{
    if (message.rfind(path + ": ", 0) == 0)
        return message.substr(path.size() + 2);
    return message;
}

void runPreview(const Workset &ws, const RenderOptions &options)
{
    const int k = *options.pair;
    if (k + 1 >= ws.nKFrame)
        throw UsageError("--pair " + std::to_string(k) + ": the project has key frames 0 to " +
                         std::to_string(ws.nKFrame - 1) + ", so pairs 0 to " + std::to_string(ws.nKFrame - 2));
    ConsoleProgress progress(1, options.quiet);
    Image image(ws.width, ws.height, kOpaque);
    Render render(ws);
    render.threads = threadCount(options);
    render.doRender(k, options.quality, *options.at, *options.at, image, &progress, 1, 0);
    writeStill(image, options.format, options.output, options.jpegQuality);
    progress.frameFinished(options.output);
}

void runMovie(const Workset &ws, const RenderOptions &options)
{
    const FrameSequence sequence(ws, options.roundTrip);
    FrameRange range{0, sequence.total() - 1};
    if (options.frames) {
        if (options.frames->last >= sequence.total())
            throw UsageError("--frames " + std::to_string(options.frames->first) + "-" +
                             std::to_string(options.frames->last) + ": the movie has frames 0 to " +
                             std::to_string(sequence.total() - 1));
        range = *options.frames;
    }
    if (options.format == OutputFormat::Gif) {
        runGif(ws, options, sequence, range);
        return;
    }

    const std::string base = stillBasePath(options.output);
    const std::string extension = options.format == OutputFormat::Jpeg ? ".jpg" : ".bmp";
    ConsoleProgress progress(range.last - range.first + 1, options.quiet);
    PlacedImageCache placed(ws);
    Image image(ws.width, ws.height, kOpaque);
    for (std::int64_t f = range.first; f <= range.last; ++f) {
        renderFrame(ws, options, sequence, f, placed, image, progress);
        const std::string path = stillFileName(base, f, extension);
        try {
            writeStill(image, options.format, path, options.jpegQuality);
        } catch (...) {
            progress.finish();
            throw;
        }
        progress.frameFinished(path);
    }
}

} // namespace trelvan::cli
