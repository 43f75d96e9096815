// The library's C entry points. The calling convention carries no handle, so
// the movie being written and the clipboard writer live here, one of each per
// process, behind a lock.
#include "libtrelvan.h"

#include "aviwriter.h"
#include "dibheader.h"

#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#define TRELVAN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace trelvan::native;

struct LibraryState
{
    std::mutex lock;
    std::string moviePath;
    std::unique_ptr<AviWriter> movie;
    std::string encoder;
    std::string lastError;
    TrelvanClipboardWriter clipboardWriter = nullptr;
    void *clipboardContext = nullptr;
};

LibraryState &state()
{
    static LibraryState s;
    return s;
}

// Runs `body` under the lock; an exception becomes false and its text the
// last error.
template <class Body>
int guarded(Body body)
{
    LibraryState &s = state();
    std::lock_guard guard(s.lock);
    try {
        s.lastError.clear();
        return body(s) ? 1 : 0;
    } catch (const std::exception &e) {
        s.lastError = e.what();
    } catch (...) {
        s.lastError = "unexpected failure";
    }
    return 0;
}

bool refuse(LibraryState &s, std::string why)
{
    s.lastError = std::move(why);
    return false;
}

} // namespace

TRELVAN_EXPORT int AVIPre1(const char *path)
{
    return guarded([&](LibraryState &s) {
        s.movie.reset();
        s.moviePath.clear();
        if (path == nullptr)
            return refuse(s, "no file name");
        if (std::string why = checkMoviePath(path); !why.empty())
            return refuse(s, why);
        s.moviePath = path;
        return true;
    });
}

TRELVAN_EXPORT int AVIPre2(const std::uint8_t *header, std::int16_t fps, std::int16_t compressor,
                           std::int16_t quality)
{
    return guarded([&](LibraryState &s) {
        if (s.moviePath.empty())
            return refuse(s, "no movie started");
        if (s.movie)
            return refuse(s, "the movie is already set up");
        DibHeader frame;
        if (std::string why = readDibHeader(header, frame); !why.empty())
            return refuse(s, why);
        s.movie = std::make_unique<AviWriter>(s.moviePath, frame, fps, compressor, quality);
        s.encoder = s.movie->encoder().description;
        return true;
    });
}

TRELVAN_EXPORT int AVIComp(const std::uint8_t *header, const std::uint8_t *pixels,
                           std::int16_t /*frameIndex*/)
{
    return guarded([&](LibraryState &s) {
        if (!s.movie)
            return refuse(s, "the movie is not set up");
        DibHeader frame;
        if (std::string why = readDibHeader(header, frame); !why.empty())
            return refuse(s, why);
        s.movie->addFrame(frame, pixels);
        return true;
    });
}

TRELVAN_EXPORT int AVIPost(void)
{
    return guarded([&](LibraryState &s) {
        // The movie is dropped whatever happens: a failed one leaves nothing.
        std::unique_ptr<AviWriter> movie = std::move(s.movie);
        s.moviePath.clear();
        if (!movie)
            return refuse(s, "no frame was added, so no movie was written");
        if (movie->frameCount() == 0)
            return refuse(s, "no frame was added, so no movie was written");
        movie->finish();
        return true;
    });
}

TRELVAN_EXPORT int CopyImageToClipboard(const std::uint8_t *header, const std::uint8_t *colorTable,
                                        const std::uint8_t *pixels)
{
    return guarded([&](LibraryState &s) {
        if (s.clipboardWriter == nullptr)
            return refuse(s, "no clipboard is connected");
        DibHeader image;
        if (std::string why = readDibHeader(header, image); !why.empty())
            return refuse(s, why);
        if (pixels == nullptr || (image.paletteEntries() > 0 && colorTable == nullptr))
            return refuse(s, "no pixels");
        const std::size_t paletteBytes = image.paletteEntries() * 4;
        std::vector<std::uint8_t> dib(DibHeader::kSize + paletteBytes + image.imageBytes());
        std::memcpy(dib.data(), header, DibHeader::kSize);
        if (paletteBytes > 0)
            std::memcpy(dib.data() + DibHeader::kSize, colorTable, paletteBytes);
        std::memcpy(dib.data() + DibHeader::kSize + paletteBytes, pixels, image.imageBytes());
        if (s.clipboardWriter(dib.data(), dib.size(), s.clipboardContext) == 0)
            return refuse(s, "the clipboard did not take the image");
        return true;
    });
}

TRELVAN_EXPORT void TrelvanSetClipboardWriter(TrelvanClipboardWriter writer, void *context)
{
    LibraryState &s = state();
    std::lock_guard guard(s.lock);
    s.clipboardWriter = writer;
    s.clipboardContext = context;
}

TRELVAN_EXPORT const char *TrelvanAVIEncoder(void)
{
    LibraryState &s = state();
    std::lock_guard guard(s.lock);
    return s.encoder.c_str();
}

TRELVAN_EXPORT const char *TrelvanLastError(void)
{
    LibraryState &s = state();
    std::lock_guard guard(s.lock);
    return s.lastError.c_str();
}
