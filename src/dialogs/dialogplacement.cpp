#include "dialogs/dialogplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace trelvan {

void placeCentred(QWidget &window)
{
    window.adjustSize();
    moveCentred(window);
}

QRect screenArea(const QWidget &window)
{
    QScreen *screen = window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect();
}

void moveCentred(QWidget &window)
{
    // The screen's origin is added so that the rule holds on any monitor of
    // a multi-screen desktop; on a single screen it is (0, 0).
    const QRect area = screenArea(window);
    if (area.isEmpty())
        return;
    const int x = (area.width() - window.width()) / 2;
    const int y = (area.height() - 30 - window.height()) / 2;
    window.move(area.x() + x, area.y() + y);
}

} // namespace trelvan
