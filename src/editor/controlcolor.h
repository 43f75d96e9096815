#pragma once

#include "imageio/image.h"

#include <QColor>

class QWidget;

namespace trelvan {

// The desktop's control (dialog face) colour behind every self-drawn part.
QColor controlColor(const QWidget *widget = nullptr);
// The same colour as a core pixel, for the key frame thumbnails.
Pixel controlPixel(const QWidget *widget = nullptr);

} // namespace trelvan
