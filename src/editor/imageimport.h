#pragma once

#include "imageio/image.h"

#include <QString>

#include <optional>
#include <string>

namespace trelvan {

// The import dialog's file-name filter: BMP, JPEG and GIF names, whatever
// their case. The directory is not looked at.
struct ImageFileFilter
{
    static bool accept(const QString &directory, const QString &name);
};

// An image file read for a key frame of a `width` × `height` project: BMP
// and DIB names through the BMP reader, everything else through Qt's image
// readers (JPEG, GIF, PNG, ...). On failure `image` is empty and `reason`
// says why; `bmp` tells which reader was asked.
struct ImportedImage
{
    std::optional<Image> image;
    bool bmp = false;
    std::string reason;
};
ImportedImage readImageForKeyFrame(const std::string &path, int width, int height);

} // namespace trelvan
