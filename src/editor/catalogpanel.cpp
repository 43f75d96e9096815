#include "editor/catalogpanel.h"

#include "editor/bevel.h"
#include "editor/controlcolor.h"
#include "editor/qtimage.h"
#include "editor/trelvan.h"
#include "project/trelvanrsrc.h"

#include <QPainter>

namespace trelvan {

namespace {

using TrelvanRSRC::BUTS;
using TrelvanRSRC::CATS;
using TrelvanRSRC::MARGIN;

} // namespace

CatalogPanel::CatalogPanel(Trelvan *parent) : QWidget(nullptr), parent(parent)
{
    setFixedSize(sizeHint());
}

QSize CatalogPanel::sizeHint() const
{
    if (!parent->ws)
        return {214, 98};
    const int n = parent->ws->nKFrame;
    return {n * CATS + (n - 1) * BUTS + 2, 98};
}

void CatalogPanel::clear()
{
    setFixedSize(sizeHint());
    update();
}

void CatalogPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor c = controlColor(this);
    p.fillRect(rect(), c);
    if (!parent->ws) {
        p.fillRect(0, 0, 214, 98, Qt::white);
        return;
    }
    const Workset &ws = *parent->ws;
    const int selectedFrame = parent->currentKeyFrame[std::size_t(parent->selectedImage)];
    int x = 1;
    for (int i = 0; i < ws.nKFrame; ++i) {
        if (i == parent->currentKeyFrame[0])
            p.fillRect(x, 0, 2 * CATS + BUTS, 98, Qt::blue);
        fillBevel(p, x, 1, CATS, CATS, c, true);
        p.setPen(Qt::black);
        p.drawText(x + 3, 16, QStringLiteral("#%1").arg(i + 1));
        const KeyFrame *frame = ws.kf[std::size_t(i)] ? &ws.frame(i) : nullptr;
        if (frame && frame->catImg) {
            const int w = frame->catImg->width();
            const int h = frame->catImg->height();
            const int tx = x + (CATS - w) / 2;
            p.drawImage(tx, (CATS - h) / 2, toQImage(*frame->catImg));
            if (i == selectedFrame) {
                p.fillRect(tx, (CATS - h) / 2 - 1, w, 1, Qt::red);
                p.fillRect(tx, (CATS + h) / 2, w, 1, Qt::red);
            }
        }
        x += CATS;
        if (i != ws.nKFrame - 1) {
            fillBevel(p, x, 1, BUTS, CATS, c, true);
            if (i == parent->currentKeyFrame[0]) {
                p.setPen(Qt::black);
                p.drawText(x + MARGIN, 54, QStringLiteral(">"));
            }
            x += BUTS;
        }
    }
}

} // namespace trelvan
