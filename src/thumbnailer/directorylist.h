#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace trelvan {

// The entries of one directory on which its catalogue is built: a ".PARENT"
// entry for the parent directory, every subdirectory and every image file,
// sorted by upper-cased name. Entry i is fPathName[i], fName[i], attachTime[i].
class DirectoryList
{
public:
    DirectoryList() = default;
    // Lists `directory` (an absolute path without trailing separator; empty for
    // none). The overflow line goes to `out`.
    DirectoryList(const std::string &directory, std::ostream &out);

    // True when a file name is an image file name: it ends, upper-cased, with
    // .JPEG, .JPG, .BMP, .DIB, .GIF or .IMJF.
    static bool isImageFileName(const std::string &name);
    // Modification time of a regular file in milliseconds since 1970,
    // following links; false when there is no such file.
    static bool regularFileTime(const std::string &path, std::int64_t &millis);

    std::vector<std::string> fPathName;
    std::vector<std::string> fName;
    std::vector<std::int64_t> attachTime;
    // The catalogue forms of fName: as stored (UTF-16) and upper-cased for sorting.
    std::vector<std::u16string> nameKey;
    int FileCount = 0;
    int imageCount = 0;
    std::int64_t attachTimeSUM = 0;
    std::string currentDir;
    // The directory exists but its names could not be read: the list says
    // nothing about its contents, so no catalogue may be built or removed on it.
    bool listFailed = false;
    std::string failure;

private:
    bool scan(std::ostream &out);
    void add(const std::string &path, const std::string &name, std::int64_t time);
    void sort();
};

} // namespace trelvan
