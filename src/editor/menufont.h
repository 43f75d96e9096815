#pragma once

#include <QFont>

namespace trelvan {

// The desktop's menu font at 12 points, for the menus of every editor window.
QFont menuFont();

} // namespace trelvan
