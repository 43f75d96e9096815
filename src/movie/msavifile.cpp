#include "movie/msavifile.h"

#include "dialogs/errordialog.h"
#include "dialogs/guithread.h"
#include "imageio/bmpencoder.h"
#include "imageio/futils.h"
#include "imageio/ioerror.h"
#include "movie/avidialog.h"
#include "movie/linkerrorreport.h"
#include "movie/trelvanlibrary.h"

#include <cstdint>
#include <iostream>

namespace trelvan {

namespace {

void reportWriteError(TrelvanLibrary &library)
{
    std::cout << "[ERROR] AVI write error: " << library.lastError() << std::endl;
    ErrorDialog::report(QStringLiteral("AVI write error"));
}

} // namespace

MSAVIFile::MSAVIFile(QWidget *owner, const FileChooser &chooseFile, TrelvanLibrary &library,
                     MoviePlayer player)
    : parent(owner), library_(library), player_(std::move(player))
{
    std::optional<ChosenFile> chosen;
    callOnGuiThread([&] {
        chosen = chooseFile(QStringLiteral("Save AVI file as.."), QStringLiteral("Untitled.avi"));
    });
    if (!chosen || chosen->directory.isEmpty() || chosen->name.isEmpty())
        return;
    aviFile = chosen->directory.toStdString() + FUtils::kSeparator +
              FUtils::setDefaultSuffix(chosen->name.toStdString(), "avi");
    callOnGuiThread([&] {
        AVIDialog dialog(owner, *this);
        dialog.exec();
    });
}

void MSAVIFile::reportLinkError(const std::exception &error)
{
    if (!linkFailed_)
        trelvan::reportLinkError(error);
    linkFailed_ = true;
}

bool MSAVIFile::aviPre1()
{
    if (!aviFile)
        return false;
    if (!isAviFrameRate(fps)) {
        std::cout << "[ERROR] invalid frame rate: " << fps << std::endl;
        ErrorDialog::report(QStringLiteral("Frames per second must be from 1 to 32767."));
        return false;
    }
    try {
        if (library_.aviPre1(*aviFile))
            return true;
        reportWriteError(library_);
    } catch (const LinkError &e) {
        reportLinkError(e);
    }
    return false;
}

bool MSAVIFile::aviPre2(const Image &frame)
{
    if (linkFailed_)
        return false;
    try {
        const BmpEncoder encoded(frame);
        if (!library_.aviPre2(encoded.infoheader.getBytes(), fps, compressionMethod,
                              compressionQuality)) {
            std::cout << "[ERROR] AVI set-up failed: " << library_.lastError() << std::endl;
            return false;
        }
        std::cout << "AVI encoder: " << library_.aviEncoder() << std::endl;
        return true;
    } catch (const LinkError &e) {
        reportLinkError(e);
    } catch (const IOError &e) {
        std::cout << "[ERROR] AVI set-up failed: " << e.what() << std::endl;
    }
    return false;
}

bool MSAVIFile::aviComp(const Image &frame, int index)
{
    if (linkFailed_)
        return false;
    try {
        const BmpEncoder encoded(frame);
        if (library_.aviComp(encoded.infoheader.getBytes(), encoded.byteMatrix.getBytes(), index))
            return true;
        std::cout << "[ERROR] AVI frame not added: " << library_.lastError() << std::endl;
    } catch (const LinkError &e) {
        reportLinkError(e);
    } catch (const IOError &e) {
        std::cout << "[ERROR] AVI frame not added: " << e.what() << std::endl;
    }
    return false;
}

bool MSAVIFile::aviPost()
{
    if (linkFailed_)
        return false;
    try {
        finished_ = library_.aviPost();
        if (!finished_)
            reportWriteError(library_);
    } catch (const LinkError &e) {
        reportLinkError(e);
    }
    return finished_;
}

bool MSAVIFile::aviPlay()
{
    if (!aviFile || !finished_)
        return true;
    // The path goes to the player whole, as one argument: nothing in it is
    // read as a separator, a quote or a command.
    const QString path = QString::fromStdString(*aviFile);
    std::cout << "EXEC:\"" << *aviFile << "\"" << std::endl;
    if (!player_.play(path))
        std::cout << "ERROR: Program launch error" << std::endl;
    return true;
}

} // namespace trelvan
