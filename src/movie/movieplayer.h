#pragma once

#include <QString>
#include <QStringList>

namespace trelvan {

// Opens a finished movie in the desktop's default player. The player is
// started with an argument list, never through a shell, so a file name with
// blanks, quotes or ";" reaches it as one argument and runs nothing else.
class MoviePlayer
{
public:
    // xdg-open, which hands the file to the desktop's default application.
    MoviePlayer();
    // `command`: the program followed by any arguments that go before the path.
    explicit MoviePlayer(QStringList command);

    // Starts the player on `path` without waiting for it; false when it could
    // not be started.
    bool play(const QString &path) const;

    const QStringList &command() const { return command_; }

private:
    QStringList command_;
};

} // namespace trelvan
