#include "editor/catalogpanel.h"

#include "editor/bevel.h"
#include "editor/controlcolor.h"
#include "editor/editingcontext.h"
#include "editor/editorstate.h"
#include "editor/thumbnailcache.h"
#include "dialogs/trelvanrsrc.h"

#include <QPainter>

#include <utility>

namespace trelvan {

namespace {

using TrelvanRSRC::BUTS;
using TrelvanRSRC::CATS;
using TrelvanRSRC::MARGIN;

} // namespace

CatalogPanel::CatalogPanel(EditingContext &context) : QWidget(nullptr), context(context)
{
    setFixedSize(sizeHint());
}

QSize CatalogPanel::sizeHint() const
{
    const Workset *ws = std::as_const(context).editorState().project();
    if (!ws)
        return {214, 98};
    const int n = ws->nKFrame;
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
    const EditorState &state = std::as_const(context).editorState();
    if (!state.hasProject()) {
        p.fillRect(0, 0, 214, 98, Qt::white);
        return;
    }
    const Workset &ws = *state.project();
    const int selectedFrame = state.keyFrameOf(state.selectedImage());
    const Pixel control = controlPixel(this);
    int x = 1;
    for (int i = 0; i < ws.nKFrame; ++i) {
        if (i == state.keyFrameOf(0))
            p.fillRect(x, 0, 2 * CATS + BUTS, 98, Qt::blue);
        fillBevel(p, x, 1, CATS, CATS, c, true);
        p.setPen(Qt::black);
        p.drawText(x + 3, 16, QStringLiteral("#%1").arg(i + 1));
        const KeyFrame *frame = ws.kf[std::size_t(i)] ? &ws.frame(i) : nullptr;
        const QImage thumb =
            frame ? context.thumbnails().thumbnail(*frame, ws.width, ws.height, control) : QImage();
        if (!thumb.isNull()) {
            const int w = thumb.width();
            const int h = thumb.height();
            const int tx = x + (CATS - w) / 2;
            p.drawImage(tx, (CATS - h) / 2, thumb);
            if (i == selectedFrame) {
                p.fillRect(tx, (CATS - h) / 2 - 1, w, 1, Qt::red);
                p.fillRect(tx, (CATS + h) / 2, w, 1, Qt::red);
            }
        }
        x += CATS;
        if (i != ws.nKFrame - 1) {
            fillBevel(p, x, 1, BUTS, CATS, c, true);
            if (i == state.keyFrameOf(0)) {
                p.setPen(Qt::black);
                p.drawText(x + MARGIN, 54, QStringLiteral(">"));
            }
            x += BUTS;
        }
    }
}

} // namespace trelvan
