#pragma once

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <utility>

namespace trelvan {

// The walk over a directory tree: every directory below the given one first,
// then the directory itself gets its catalogue. One instance per directory;
// the top one (the root) counts the directories processed.
class CreateThumbnail
{
public:
    // Processes `directory` and everything below it. `root` is none for the
    // top directory. Console lines go to `out` and `err`.
    CreateThumbnail(const std::string &directory, CreateThumbnail *root, std::ostream &out,
                    std::ostream &err);

    std::string currentDir;
    CreateThumbnail *root = nullptr;
    // On the root only: the directories processed so far.
    int FileCount = 0;
    // On the root only: directories that could not be listed or whose
    // catalogue could not be written. The walk goes on past them.
    int failedCount = 0;
    std::string catalogFileName;

private:
    // Directories on the way down from the top, by device and inode: a
    // directory met again below itself (a bind mount, say) is a loop.
    std::set<std::pair<std::uint64_t, std::uint64_t>> mOpen;
};

} // namespace trelvan
