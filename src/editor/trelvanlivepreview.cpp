// The live preview window: opened from the Window menu, kept up to date with
// the project, and closed with it.
#include "editor/trelvan.h"

#include "editor/livepreviewwindow.h"

namespace trelvan {

void Trelvan::showLivePreview()
{
    const Workset *ws = project();
    if (!ws)
        return;
    if (!livePreview) {
        livePreview = new LivePreviewWindow(this);
        livePreview->setAttribute(Qt::WA_DeleteOnClose);
        livePreviewProject = ws->serial;
        livePreview->showProject(*ws);
    }
    livePreview->show();
    livePreview->raise();
    livePreview->activateWindow();
}

void Trelvan::followProject()
{
    if (!livePreview)
        return;
    const Workset *ws = project();
    if (!ws || ws->serial != livePreviewProject) {
        livePreview->close(); // the project it showed is gone
        return;
    }
    livePreview->showProject(*ws);
}

void Trelvan::showPendingEdit(const std::function<void(Workset &)> &apply)
{
    const Workset *ws = project();
    if (!livePreview || !ws || ws->serial != livePreviewProject)
        return;
    Workset wouldBe = *ws; // shares the images
    apply(wouldBe);
    livePreview->showProject(std::move(wouldBe));
}

} // namespace trelvan
