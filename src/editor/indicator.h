#pragma once

#include <QWidget>

namespace trelvan {

// The strip above and below an editing panel; red while that panel is the
// selected one.
class Indicator : public QWidget
{
public:
    explicit Indicator(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {50, 3}; }
    QSize minimumSizeHint() const override { return {50, 3}; }

    bool selected = false;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace trelvan
