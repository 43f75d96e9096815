#pragma once

#include "project/point.h"

#include <QImage>
#include <QWidget>

class QMenu;

namespace trelvan {

class Trelvan;

// One of the two editing panels: key frame currentKeyFrame[which] placed in
// the output rectangle at the window's zoom, with its number and the points
// and boundary lines of the mode. It keeps no copy of the project; it reads
// the window's at every paint. Mouse editing comes with the editing tools;
// for now a release selects the panel and the pop-up menu opens on it.
class ImagePanel : public QWidget
{
public:
    ImagePanel(Trelvan *parent, int which, QMenu *popup);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Drops the drawn picture and fills the panel with its background at once;
    // the window calls it before a full repaint.
    void clear();
    // Repaints the zoomed rectangle spanned by two output positions, with the
    // five pixels around them that a point's mark covers.
    void updateAround(const Point &a, const Point &b);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    const QImage &placedPicture();
    void drawPoint(QPainter &p, int index);
    void drawBoundary(QPainter &p, int index);

    Trelvan *parent;
    int which;
    QMenu *popup;
    QImage picture;
    bool pictureValid = false;
};

} // namespace trelvan
