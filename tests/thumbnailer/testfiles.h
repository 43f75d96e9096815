#pragma once

#include "imageio/image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trelvan::testing {

// A directory under /tmp removed with everything in it at the end.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return mPath; }
    std::string operator/(const std::string &name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

void makeDir(const std::string &path);
void writeBytes(const std::string &path, const std::vector<std::uint8_t> &bytes);
std::vector<std::uint8_t> readBytes(const std::string &path);
bool exists(const std::string &path);
// Sets a file's modification time to `millis` since 1970.
void setModificationTime(const std::string &path, std::int64_t millis);

// Test pictures: one colour everywhere.
void writeJpeg(const std::string &path, int width, int height, Pixel colour);
void writeGif(const std::string &path, int width, int height, Pixel colour);
// An uncompressed BMP with `bitCount` 24 or 32 (32 is refused by the reader).
void writeBmp(const std::string &path, int width, int height, Pixel colour, int bitCount = 24);

// A catalogue file taken apart by its layout.
struct CatalogEntry
{
    std::vector<std::uint8_t> name; // the modified UTF-8 bytes
    std::int64_t time = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> block;

    std::string nameText() const { return std::string(name.begin(), name.end()); }
};
struct Catalog
{
    std::int32_t version = 0;
    std::vector<CatalogEntry> entries;
};
Catalog readCatalog(const std::string &path);
// Modified UTF-8 bytes laid out by hand, for catalogues written by tests.
std::vector<std::uint8_t> catalogBytes(const Catalog &catalog);

} // namespace trelvan::testing
