#pragma once

#include <QWidget>

class QMovie;

namespace trelvan {

// The current picture of an animation, at its own size, centred in the
// viewport while that is larger, on the control colour. Repaints at every
// new frame, so the animation plays.
class ViewPanel2 : public QWidget
{
public:
    explicit ViewPanel2(QMovie *movie, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The size of the animation's pictures; empty when there is none.
    QSize imageSize() const;
    // Drops the animation; the panel then only clears itself.
    void releaseImage();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMovie *movie;
};

} // namespace trelvan
