#pragma once

#include "imageio/bytestream.h"
#include "imageio/image.h"
#include "thumbnailer/directorylist.h"
#include "thumbnailer/imageload.h"
#include "thumbnailer/orderedwork.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace trelvan {

class DataInput;

// Builds the catalogue "_Thumb.dat" of one directory: a thumbnail for every
// entry of its list, taking over the stored thumbnails of unchanged entries
// from an existing catalogue and writing the file only when something changed.
class CatalogListOrg
{
public:
    // Writes a whole file; a failure must leave the old file as it was.
    using FileWriter =
        std::function<void(const std::string &path, const std::function<void(ByteSink &)> &writer)>;

    CatalogListOrg(const std::string &directory, std::ostream &out, std::ostream &err);

    // The whole step for the directory.
    void doCatalog();
    // True when the directory could not be listed or its catalogue not be
    // written; the reason was reported on the console.
    bool failed() const { return mFailed; }

    std::string currentDir;
    std::string catalogFileName;
    DirectoryList dList;
    // Thumbnail of entry i; a null image for none.
    std::vector<Image> smallImg;
    int imgCnt = 0;
    // How many pictures are decoded at once; 1 makes them one after another.
    // The catalogue and the console lines are the same for every count.
    int threads = usableProcessors();
    // How the catalogue file is written; tests put a failing writer here.
    FileWriter writeFile;

private:
    void getCatalog();
    // False when reading the old catalogue failed.
    bool loadCatalog();
    // The thumbnail of entry i (none when there is no picture) and the console
    // lines loading it gave. Safe to call from several threads at once.
    struct EntryThumbnail
    {
        Image thumbnail;
        std::string messages;
    };
    EntryThumbnail getCatalogImage(int i) const;
    // Thumbnails of the given entries, in ascending list order, each followed
    // by its "Image count" line.
    void makeThumbnails(const std::vector<int> &entries);
    void saveCatalog();
    std::string catalogPath() const;

    std::ostream &mOut;
    std::ostream &mErr;
    bool mFailed = false;
};

} // namespace trelvan
