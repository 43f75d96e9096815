#include "editor/bevel.h"

#include <QPainter>

#include <algorithm>

namespace trelvan {

QColor bevelLight(const QColor &c)
{
    auto up = [](int v) { return std::min(255, int(v / 0.7)); };
    return QColor(up(c.red()), up(c.green()), up(c.blue()));
}

QColor bevelDark(const QColor &c)
{
    auto down = [](int v) { return int(v * 0.7); };
    return QColor(down(c.red()), down(c.green()), down(c.blue()));
}

void drawBevelOutline(QPainter &p, int x, int y, int w, int h, const QColor &c, bool raised)
{
    if (w <= 0 || h <= 0)
        return;
    const QColor topLeft = raised ? bevelLight(c) : bevelDark(c);
    const QColor bottomRight = raised ? bevelDark(c) : bevelLight(c);
    p.fillRect(x, y, 1, h, topLeft);
    p.fillRect(x, y, w, 1, topLeft);
    p.fillRect(x + 1, y + h - 1, w - 1, 1, bottomRight);
    p.fillRect(x + w - 1, y + 1, 1, h - 1, bottomRight);
}

void fillBevel(QPainter &p, int x, int y, int w, int h, const QColor &c, bool raised)
{
    if (w <= 0 || h <= 0)
        return;
    p.fillRect(x, y, w, h, raised ? c : bevelDark(c));
    drawBevelOutline(p, x, y, w, h, c, raised);
}

} // namespace trelvan
