#pragma once

#include "imageio/image.h"
#include "project/point.h"

#include <QImage>
#include <QWidget>

class QMenu;

namespace trelvan {

class EditingContext;
class EditorState;
class Workset;

// One of the two editing panels: key frame currentKeyFrame[which] placed in
// the output rectangle at the window's zoom, with its number and the points
// and boundary lines of the mode. It keeps no copy of the project; it reads
// the editing state at every paint. Mouse editing comes with the editing tools;
// for now a release selects the panel and the pop-up menu opens on it.
class ImagePanel : public QWidget
{
public:
    ImagePanel(EditingContext &context, int which, QMenu *popup);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Repaints the whole panel; the window calls it after any change. The
    // placed picture is drawn again only when what it shows has changed, so
    // switching modes or deleting a point does not rescale the image.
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

    const EditorState &state() const;

    EditingContext &context;
    int which;
    QMenu *popup;
    // What the placed picture was drawn from. The image is identified by its
    // owner, so a new project's image is never mistaken for an old one.
    struct PictureSource
    {
        std::weak_ptr<const Image> image;
        bool hasFrame = false;
        std::int32_t offsetX = 0, offsetY = 0, rate = 0;
        int width = 0, height = 0, zoom = 0;
        bool sameAs(const PictureSource &other) const;
    };
    PictureSource currentSource() const;

    QImage picture;
    bool pictureValid = false;
    PictureSource pictureSource;
};

} // namespace trelvan
