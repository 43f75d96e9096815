#pragma once

#include "imageio/image.h"
#include "movie/avioptions.h"
#include "movie/movieplayer.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace trelvan {

class TrelvanLibrary;

// One AVI movie of a rendering run: where to save it and how to compress it
// (asked once, when it is made), every frame handed to the native library,
// the movie finished, and then played. Used on the run's worker thread; its
// dialogs are shown on the event thread while the worker waits.
class MSAVIFile : public AviOptions
{
public:
    // A file picked in a save dialog; no value when the user cancelled.
    struct ChosenFile
    {
        QString directory;
        QString name;
    };
    using FileChooser =
        std::function<std::optional<ChosenFile>(const QString &title, const QString &initialName)>;

    // Runs the dialogue: the save dialog "Save AVI file as.." proposing
    // "Untitled.avi" through `chooseFile` (called on the event thread), then,
    // unless cancelled, AVIDialog.
    MSAVIFile(QWidget *owner, const FileChooser &chooseFile, TrelvanLibrary &library,
              MoviePlayer player = {});

    // "<directory>/<name>", the name given the suffix ".avi" unless it has a
    // dot after its first character; none when the user cancelled.
    std::optional<std::string> aviFile;
    QWidget *parent = nullptr;

    // Starts the movie. False (and no library call) when cancelled; a frame
    // rate below 1 or above 32767 is refused here, before any file is made.
    bool aviPre1();
    // Sets the stream up from the first frame; on success writes which
    // encoder the library chose.
    bool aviPre2(const Image &frame);
    bool aviComp(const Image &frame, int index);
    // Finishes the movie; a failure is reported, as no movie was written.
    bool aviPost();
    // Writes "EXEC:" and the quoted path, then opens the movie in the player;
    // a movie that was not finished is not opened. Always true.
    bool aviPlay();

private:
    // Reports a library function that cannot be bound, once per movie.
    void reportLinkError(const std::exception &error);

    TrelvanLibrary &library_;
    MoviePlayer player_;
    bool linkFailed_ = false;
    bool finished_ = false;
};

} // namespace trelvan
