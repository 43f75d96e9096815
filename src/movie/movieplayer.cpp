#include "movie/movieplayer.h"

#include <QProcess>

namespace trelvan {

MoviePlayer::MoviePlayer() : command_{QStringLiteral("xdg-open")} {}

MoviePlayer::MoviePlayer(QStringList command) : command_(std::move(command)) {}

bool MoviePlayer::play(const QString &path) const
{
    if (command_.isEmpty())
        return false;
    QStringList arguments = command_.mid(1);
    arguments << path;
    return QProcess::startDetached(command_.front(), arguments);
}

} // namespace trelvan
