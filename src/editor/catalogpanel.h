#pragma once

#include <QWidget>

namespace trelvan {

class Trelvan;

// The key frame strip: one 96 × 96 cell per key frame with its number and
// thumbnail, a 20-pixel gap between cells, the shown pair marked by a blue
// line above and below, the selected panel's key frame by red lines, and ">"
// in the gap of the shown pair (its rendering options). Choosing key frames
// by clicking comes with the editing tools.
class CatalogPanel : public QWidget
{
public:
    explicit CatalogPanel(Trelvan *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void clear();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Trelvan *parent;
};

} // namespace trelvan
