#pragma once

#include <QColor>

class QPainter;

namespace trelvan {

// The three-dimensional bevel drawn by the toolbar, the indicators and the
// key frame strip. The light shade divides each channel by 0.7 (at most 255),
// the dark shade multiplies it by 0.7, truncated.
QColor bevelLight(const QColor &c);
QColor bevelDark(const QColor &c);

// Filled bevel covering w × h pixels at (x, y): raised fills with c, light
// left column and top row, dark bottom row and right column; sunken fills with
// the dark shade and swaps the edge shades.
void fillBevel(QPainter &p, int x, int y, int w, int h, const QColor &c, bool raised);

// Only the edges of the same bevel.
void drawBevelOutline(QPainter &p, int x, int y, int w, int h, const QColor &c, bool raised);

} // namespace trelvan
