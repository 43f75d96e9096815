#include "editor/imageimport.h"

#include "dialogs/qtimage.h"
#include "imageio/bmpreader.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <exception>

namespace trelvan {

namespace {

// Largest decoded picture accepted, in megabytes (Qt's allocation limit):
// 16384 × 16384 pixels of four bytes.
constexpr int kMaxDecodedMegabytes = 1024;

bool endsWithUpper(const QString &name, const char *suffix)
{
    return name.toUpper().endsWith(QLatin1String(suffix));
}

} // namespace

bool ImageFileFilter::accept(const QString &, const QString &name)
{
    return endsWithUpper(name, ".BMP") || endsWithUpper(name, ".JPG") ||
           endsWithUpper(name, ".JPEG") || endsWithUpper(name, ".GIF");
}

ImportedImage readImageForKeyFrame(const std::string &path, int width, int height)
{
    ImportedImage result;
    const QString name = QString::fromStdString(path);
    result.bmp = endsWithUpper(name, ".BMP") || endsWithUpper(name, ".DIB");
    if (QFileInfo(name).isDir()) {
        result.reason = "it is a directory";
        return result;
    }
    Image image;
    if (result.bmp) {
        try {
            image = BmpReader(path).read();
        } catch (const std::exception &e) {
            result.reason = e.what();
            return result;
        }
    } else {
        QImageReader reader(name);
        reader.setAutoTransform(false);
        reader.setAllocationLimit(kMaxDecodedMegabytes);
        QImage decoded;
        if (!reader.read(&decoded) || decoded.isNull()) {
            result.reason = reader.errorString().toStdString();
            return result;
        }
        image = fromQImage(decoded);
    }
    // The key frame's scale must stay positive: an image narrower or lower
    // than a thousandth of the output has none.
    if (std::int64_t(image.width()) * 1000 / width == 0 ||
        std::int64_t(image.height()) * 1000 / height == 0) {
        result.reason = "the image is too small for the output size";
        return result;
    }
    result.image = std::move(image);
    return result;
}

} // namespace trelvan
