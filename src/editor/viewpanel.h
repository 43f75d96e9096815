#pragma once

#include <QImage>
#include <QWidget>

namespace trelvan {

class ViewWindow;

// The result image at `zoom` times its size on a light grey ground. It is as
// large as the zoomed image, so the scrolling pane scrolls over it; where the
// viewport is larger, the image sits centred. Every mouse event updates the
// window's menus; the pop-up trigger opens the window's pop-up menu.
class ViewPanel : public QWidget
{
public:
    static constexpr int MAXZOOM = 4;

    ViewPanel(ViewWindow *window, QImage image);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Drops the image; the panel then only clears itself.
    void releaseImage();
    // Sets the zoom and lays the panel out at its new size.
    void setZoom(int newZoom);

    // Where the image's top-left corner is drawn inside a viewport of
    // `viewport` size.
    QPoint imageOrigin(QSize viewport) const;

    int zoom = 1;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QSize viewportSize() const;

    ViewWindow *window;
    QImage image;
};

} // namespace trelvan
