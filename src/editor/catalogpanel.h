#pragma once

#include <QWidget>

namespace trelvan {

class EditingContext;

// The key frame strip: one 96 × 96 cell per key frame with its number and
// thumbnail, a 20-pixel gap between cells, the shown pair marked by a blue
// line above and below, the selected panel's key frame by red lines, and ">"
// in the gap of the shown pair (its rendering options). The thumbnails come
// from the window's ThumbnailCache. Choosing key frames
// by clicking comes with the editing tools.
class CatalogPanel : public QWidget
{
public:
    explicit CatalogPanel(EditingContext &context);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void clear();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    EditingContext &context;
};

} // namespace trelvan
