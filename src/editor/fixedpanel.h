#pragma once

#include <QWidget>

namespace trelvan {

// A panel of one given size drawn in the control colour; with `emboss` it is
// a sunken groove (the toolbar's rule and separators).
class FixedPanel : public QWidget
{
public:
    FixedPanel(int width, int height, bool emboss, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {width, height}; }
    QSize minimumSizeHint() const override { return {width, height}; }

    int width;
    int height;
    bool emboss;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace trelvan
