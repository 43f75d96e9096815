#pragma once

#include <QRect>

class QWidget;

namespace trelvan {

// Where a result window showing an image of `image` size opens on a screen
// of `screen` size: the image plus 30 by plus 50, cut to the screen width and
// to the screen height less 30, centred with 30 pixels at the bottom left out.
QRect resultWindowGeometry(QSize image, QSize screen);

// Sizes and places `window` by that rule on its screen.
void placeResultWindow(QWidget &window, QSize image);

} // namespace trelvan
