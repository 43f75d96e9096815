#include "editor/menufont.h"

#include <QApplication>

namespace trelvan {

QFont menuFont()
{
    QFont font = QApplication::font("QMenu");
    font.setPointSize(12);
    return font;
}

} // namespace trelvan
