#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <optional>

namespace trelvan {

class EditingContext;

// The key frame strip: one 96 × 96 cell per key frame with its number and
// thumbnail, a 20-pixel gap between cells, the shown pair marked by a blue
// line above and below, the selected panel's key frame by red lines, and ">"
// in the gap of the shown pair: its option button, which opens the rendering
// options of that segment. The thumbnails come from the window's
// ThumbnailCache.
//
// A click on the left part of a cell shows the pair ending with that key
// frame in the right panel, on the right part the pair starting with it in
// the left panel; so the clicked key frame always lands in the selected
// panel. The two middle columns of a cell do nothing.
class CatalogPanel : public QWidget
{
public:
    explicit CatalogPanel(EditingContext &context);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void clear();

    // The click zones of cell i (panel pixels).
    static QRect leftZone(int i);
    static QRect rightZone(int i);
    // The gap after cell i.
    static QRect gapAfter(int i);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    enum class Outline { None, Raised, Sunken };
    void drawButton(bool raised);
    void clicked(const QPoint &pos);

    EditingContext &context;
    // Cells whose zones exist: those painted so far, from the first.
    int zonesMade = 0;
    std::optional<QRect> optionBut;
    bool isEnter = false;
    Outline outline = Outline::None;
    QPoint pressedAt;
};

} // namespace trelvan
