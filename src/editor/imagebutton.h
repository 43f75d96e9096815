#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace trelvan {

class ImageButtonCallback;

// A 23 × 23 toolbar button that draws its 20 × 20 picture: raised while the
// pointer is over it, sunken while pressed, greyed while disabled. It keeps
// its own enabled state so that a disabled button still sees the pointer (its
// tip text still shows) and only ignores presses.
class ImageButton : public QWidget
{
    Q_OBJECT

public:
    using Listener = std::function<void(const QString &command)>;

    ImageButton(const QImage &image, const QString &tip, const QString &id, QLabel *lbl,
                Listener listener, ImageButtonCallback *callback, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    // Hides QWidget::setEnabled on purpose: the widget itself stays enabled.
    void setEnabled(bool enabled);
    bool isEnabled() const { return actAsEnabled; }
    bool isPressed() const { return pressed; }
    bool isEntered() const { return pointerInside; }
    const QString &tipText() const { return tip; }
    const QString &command() const { return id; }

    bool insideComponent(int x, int y) const;

    QSize sizeHint() const override { return {23, 23}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

    QImage image;
    QImage grayImage;
    bool pressed = false;
    bool mouseDown = false;
    bool actAsEnabled = true;
    bool pointerInside = false;
    QString tip;
    QString id;
    Listener listener;
    QLabel *lbl;
    ImageButtonCallback *parent;
};

} // namespace trelvan
