#pragma once

#include <QRect>

class QWidget;

namespace trelvan {

// Sizes `window` to its contents and puts its top-left corner at
// ((screen width - width) / 2, (screen height - 30 - height) / 2), the place
// every dialog and message window of the editor opens at. The 30 pixels leave
// room for a task bar at the bottom of the screen.
void placeCentred(QWidget &window);

// Only the move: keeps the window's current size.
void moveCentred(QWidget &window);

// The geometry of the screen `window` is on (the primary screen while it has
// none yet); empty without any screen.
QRect screenArea(const QWidget &window);

} // namespace trelvan
