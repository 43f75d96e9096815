// A catalogue "_Thumb.dat" comes from whatever is on the disk: another
// program, an old version, a broken disk. Merging the directory with it must
// never crash; whatever it does, no thumbnail exceeds what a catalogue holds, and a
// catalogue it wrote must then be taken as up to date (read back without a
// change and not written again).
#include "catalog_fixture.h"
#include "imageio/bytestream.h"
#include "thumbnailer/cataloglistorg.h"
#include "thumbnailer/ivcommon.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

using namespace trelvan;

namespace {

std::string gDir;
std::string gCatalog;

void writeCatalog(const std::uint8_t *data, std::size_t size)
{
    const int fd = ::open(gCatalog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        std::abort();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            std::abort();
        data += n;
        size -= std::size_t(n);
    }
    ::close(fd);
}

// One merge step over the current catalogue file; the bytes it would write
// are caught instead of replacing the file.
struct Merge
{
    std::optional<std::vector<std::uint8_t>> written;
    std::vector<Image> thumbnails;
};

Merge merge()
{
    std::ostringstream out, err;
    CatalogListOrg cat(gDir, out, err);
    cat.threads = 1; // one input, one thread: repeatable runs
    Merge result;
    cat.writeFile = [&result](const std::string &, const std::function<void(ByteSink &)> &writer) {
        VectorSink sink;
        writer(sink);
        result.written = std::move(sink.bytes);
    };
    cat.doCatalog();
    if (int(cat.smallImg.size()) != cat.dList.FileCount)
        std::abort();
    result.thumbnails = std::move(cat.smallImg);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    gDir = fuzzfixture::makeCatalogDirectory();
    gCatalog = gDir + "/" + ivCommon::kCatalogFileName;
    std::atexit([] { std::filesystem::remove_all(std::filesystem::path(gDir).parent_path()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    writeCatalog(data, size);
    const Merge first = merge();
    for (const Image &thumb : first.thumbnails) {
        if (thumb.pixelCount() > std::size_t(ivCommon::kMaxThumbPixels))
            std::abort();
    }
    if (!first.written)
        return 0;

    writeCatalog(first.written->data(), first.written->size());
    const Merge second = merge();
    if (second.written)
        std::abort(); // a catalogue just written counted as stale
    return 0;
}
