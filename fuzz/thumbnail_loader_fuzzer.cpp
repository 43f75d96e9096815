// Picture files in a catalogued tree come from anywhere. The thumbnailer's
// JPEG and GIF path (header check, decoder, reduction, thumbnail) must never
// crash, must keep within its decode memory bound, and must give a thumbnail
// of at most 100 × 100 pixels for whatever it accepts.
#include "thumbnailer/imageload.h"
#include "thumbnailer/ivcommon.h"
#include "thumbnailer/thumbnail.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

using namespace trelvan;

namespace {

// Well below the fuzzer's 512 MB memory limit, which also counts the
// sanitizers' own memory; the check itself is the same for any bound.
constexpr std::uint64_t kFuzzDecodeBytes = std::uint64_t(96) << 20;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    // The image reader plugins are found through the application object.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto needed = [](int width, int height, int &needWidth, int &needHeight) {
        const ThumbnailSize thumb = thumbnailSize(width, height);
        needWidth = thumb.width;
        needHeight = thumb.height;
    };
    const LoadedImage loaded = ImageLoad::decodeJpegOrGif(buffer, needed, kFuzzDecodeBytes);
    if (loaded.decoded() && loaded.pixels.isNull())
        std::abort();
    const Image thumb = makeThumbnail(loaded);
    if (thumb.width() < 1 || thumb.height() < 1 || thumb.width() > ivCommon::kThumbSide
        || thumb.height() > ivCommon::kThumbSide)
        std::abort();
    return 0;
}
