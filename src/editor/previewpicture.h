#pragma once

#include <QImage>
#include <QWidget>

namespace trelvan {

// The picture area of the live preview: the latest picture, scaled to the
// largest rectangle of the project's proportions that fits the area.
class PreviewPicture : public QWidget
{
public:
    explicit PreviewPicture(QWidget *parent = nullptr);

    // `picture` shows a project of `projectSize` pixels (sampled or whole).
    void setPicture(const QImage &picture, QSize projectSize);
    const QImage &picture() const { return mPicture; }
    // The area's size in device pixels, which decides the sampling step.
    QSize devicePixelSize() const;

    QSize sizeHint() const override { return {320, 240}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage mPicture;
    QSize mProjectSize;
};

} // namespace trelvan
