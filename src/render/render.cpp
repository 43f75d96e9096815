#include "render/render.h"

#include "project/workset.h"
#include "render/maprow.h"
#include "render/renderprogress.h"
#include "render/warpframe.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <stdexcept>
#include <vector>

namespace trelvan {

namespace {

constexpr std::int64_t kProgressIntervalMs = 500;

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// The traced source pixels of one row, for every sample offset.
struct RowBuffers
{
    RowBuffers(const WarpFrame &frame, int samples)
        : scratch(frame)
    {
        for (int s = 0; s < samples; ++s)
            traced.emplace_back(frame.width);
    }
    MapScratch scratch;
    std::vector<TracedRow> traced;
};

Render::Render(const Workset &ws)
    : mWs(ws)
{
}

Render::~Render() = default;

void colourWeights(int method, int colourPercent, int &colourNext, int &colourThis)
{
    switch (method) {
    case kMethodMorph:
        colourNext = colourPercent;
        colourThis = 100 - colourPercent;
        break;
    case kMethodWarpFrom:
        colourNext = 0;
        colourThis = 100;
        break;
    case kMethodWarpTo:
        colourNext = 100;
        colourThis = 0;
        break;
    default:
        colourNext = 0;
        colourThis = 0;
        break;
    }
}

void Render::usePlacedImages(std::shared_ptr<const Image> first, std::shared_ptr<const Image> second)
{
    mGiven0 = std::move(first);
    mGiven1 = std::move(second);
}

bool Render::doRender(int k, int quality, int t, int colourPercent, Image &result,
                      RenderProgress *progress, std::int64_t totalFrames, std::int64_t framesDone)
{
    const int width = mWs.width;
    const int height = mWs.height;
    if (k < 0 || k + 1 >= mWs.nKFrame)
        throw std::invalid_argument("no key frame pair at this index");
    if (quality != 1 && quality != 2 && quality != 4)
        throw std::invalid_argument("quality must be 1, 2 or 4");
    if (t < 0 || t > 100 || colourPercent < 0 || colourPercent > 100)
        throw std::invalid_argument("percentage outside 0 to 100");
    if (result.width() != width || result.height() != height)
        throw std::invalid_argument("result image is not of the output size");

    auto placed = [&](const std::shared_ptr<const Image> &given, int frame) {
        if (given && given->width() == width && given->height() == height)
            return given;
        return std::make_shared<const Image>(mWs.frame(frame).placedImage(width, height));
    };
    imgSrc0 = placed(mGiven0, k);
    imgSrc1 = placed(mGiven1, k + 1);

    static constexpr double kOffsets[4][2] = {{0.001, 0.001}, {0.5, 0.5}, {0.001, 0.5}, {0.5, 0.001}};
    qualCnt = quality;
    for (int s = 0; s < 4; ++s) {
        qualX[std::size_t(s)] = s < quality ? kOffsets[s][0] : 0.0;
        qualY[std::size_t(s)] = s < quality ? kOffsets[s][1] : 0.0;
    }
    t1 = t;
    t2 = 100 - t;
    colourWeights(mWs.frame(k).method, colourPercent, colourNext, colourThis);

    const WarpFrame frame(mWs, k, t);
    std::int64_t nextUpdate = 0;
    auto showProgress = [&](int row) {
        if (!progress)
            return;
        const std::int64_t now = nowMs();
        if (now > nextUpdate) {
            progress->showProgress(result, row, framesDone, totalFrames);
            nextUpdate = now + kProgressIntervalMs;
        }
    };

    const int workers = std::max(1, std::min(threads, height));
    if (workers == 1) {
        RowBuffers buffers(frame, qualCnt);
        for (int y = 0; y < height; ++y) {
            showProgress(y);
            renderRow(frame, y, result.row(y), buffers);
            if (progress && progress->isCancelled())
                return false;
        }
        return true;
    }

    // Rows are handed out in order; a worker that sees a cancel stops the
    // others from taking further rows. The calling thread reports progress
    // up to the first row that is not yet complete.
    std::atomic<int> nextRow{0};
    std::atomic<bool> stop{false};
    const std::size_t rows = std::size_t(height);
    std::vector<std::atomic<bool>> rowDone(rows);
    auto work = [&](bool reporter) {
        RowBuffers buffers(frame, qualCnt);
        int complete = 0;
        for (;;) {
            if (reporter) {
                while (complete < height && rowDone[std::size_t(complete)].load(std::memory_order_acquire))
                    ++complete;
                showProgress(complete);
            }
            if (stop.load(std::memory_order_relaxed))
                return;
            const int y = nextRow.fetch_add(1, std::memory_order_relaxed);
            if (y >= height)
                return;
            renderRow(frame, y, result.row(y), buffers);
            rowDone[std::size_t(y)].store(true, std::memory_order_release);
            if (progress && progress->isCancelled())
                stop.store(true, std::memory_order_relaxed);
        }
    };
    // A failure on any thread stops the others and is raised on this one.
    std::mutex failureMutex;
    std::exception_ptr failure;
    auto guarded = [&](bool reporter) {
        try {
            work(reporter);
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
            stop.store(true);
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (int i = 1; i < workers; ++i)
            helpers.emplace_back(guarded, false);
        guarded(true);
    }
    if (failure)
        std::rethrow_exception(failure);
    return !stop.load();
}

void Render::renderRow(const WarpFrame &frame, int y, Pixel *out, RowBuffers &buffers) const
{
    const std::size_t width = std::size_t(frame.width);
    for (int s = 0; s < qualCnt; ++s)
        mapRow(frame, qualX[std::size_t(s)], y + qualY[std::size_t(s)], buffers.traced[std::size_t(s)],
               buffers.scratch);
    const Pixel *src0 = imgSrc0->data();
    const Pixel *src1 = imgSrc1->data();
    for (std::size_t x = 0; x < width; ++x) {
        int r = 0, g = 0, b = 0;
        for (int s = 0; s < qualCnt; ++s) {
            const TracedRow &t = buffers.traced[std::size_t(s)];
            const Pixel c0 = src0[std::size_t(t.y0[x]) * width + std::size_t(t.x0[x])];
            const Pixel c1 = src1[std::size_t(t.y1[x]) * width + std::size_t(t.x1[x])];
            r += redOf(c0) * colourThis + redOf(c1) * colourNext;
            g += greenOf(c0) * colourThis + greenOf(c1) * colourNext;
            b += blueOf(c0) * colourThis + blueOf(c1) * colourNext;
        }
        out[x] = opaqueRgb((r / qualCnt) / 100, (g / qualCnt) / 100, (b / qualCnt) / 100);
    }
}

} // namespace trelvan
