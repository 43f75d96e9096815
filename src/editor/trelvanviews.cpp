// The enabled state of every command and the refreshes of the panels, the
// indicators and the key frame strip.
#include "editor/trelvan.h"

#include "dialogs/trelvanrsrc.h"
#include "editor/catalogpanel.h"
#include "editor/imagebutton.h"
#include "editor/imagepanel.h"
#include "editor/indicator.h"

#include <QAction>
#include <QEvent>
#include <QStackedWidget>

namespace trelvan {

void Trelvan::showCard(bool show)
{
    mainPanel->setCurrentWidget(show ? centerPanel : blankPanel);
}

void Trelvan::updateMenus()
{
    const Workset *ws = project();
    const bool open = ws != nullptr;
    setWindowTitle(open ? QStringLiteral("Trelvan : ") + QString::fromStdString(ws->fileName)
                        : QStringLiteral("Trelvan"));

    auto enable = [](bool on, std::initializer_list<QAction *> items) {
        for (QAction *item : items)
            item->setEnabled(on);
    };
    auto enableButtons = [](bool on, std::initializer_list<ImageButton *> buttons) {
        for (ImageButton *button : buttons)
            button->setEnabled(on);
    };

    enable(!open, {mNew, mOpen});
    enableButtons(!open, {iBNew, iBOpen});
    enable(open, {mClose, mSave, mSaveAs});
    enableButtons(open, {iBSave});

    const int mode = state.mode();
    const bool importable = open && mode == kImageMode;
    enable(importable, {mImport, pImport[0], pImport[1]});
    mQuit->setEnabled(true);

    const bool undoable = open && state.undo().isUndoEnable();
    mUndo->setEnabled(undoable);
    iBUndo->setEnabled(undoable);

    const bool deletable = open && ((mode == kPointMode && state.currentPoint() >= 4) ||
                                    (mode == kBoundaryMode && state.currentBoundary() >= 4));
    mDelete->setEnabled(deletable);
    iBDelete->setEnabled(deletable);

    enable(open, {mImage, mPoint, mBoundary, mRendOpt});
    enableButtons(open, {iBImport, iBPoint, iBBound});
    enable(open, {pImage[0], pImage[1], pPoint[0], pPoint[1], pBoundary[0], pBoundary[1]});

    const bool startable = open && !isRenderingActive();
    mStart->setEnabled(startable);
    iBRender->setEnabled(startable);

    const auto &pair = state.currentKeyFrame();
    mNext->setEnabled(open && pair[1] < ws->nKFrame - 1);
    mBack->setEnabled(open && pair[0] > 0);
    mDeleteFrame->setEnabled(open && ws->nKFrame > 2);
    enable(open, {mInsertFrame, mInsertFrameAfter});

    const bool zoomIn = open && state.zoom() < TrelvanRSRC::MAXZOOM;
    enable(zoomIn, {mZoomIn, pZoomIn[0], pZoomIn[1]});
    iBZoomIn->setEnabled(zoomIn);
    const bool zoomOut = open && state.zoom() > 1;
    enable(zoomOut, {mZoomOut, pZoomOut[0], pZoomOut[1]});
    iBZoomOut->setEnabled(zoomOut);
    mLivePreview->setEnabled(open);

    updateCopyPasteMenu();
    // Runs after every command and every mouse event of an editing panel.
    followProject();
}

void Trelvan::updateCopyPasteMenu()
{
    for (QAction *item : {mCopy, mPaste, pCopy[0], pCopy[1], pPaste[0], pPaste[1]})
        item->setEnabled(false);
    iBCopy->setEnabled(false);
    iBPaste->setEnabled(false);
}

void Trelvan::select(int which)
{
    indicatorPanel[0]->selected = which == 0;
    indicatorPanel[2]->selected = which == 0;
    indicatorPanel[1]->selected = which != 0;
    indicatorPanel[3]->selected = which != 0;
    state.setSelectedImage(which);
    for (Indicator *indicator : indicatorPanel)
        indicator->update();
    catPanel->update();
}

void Trelvan::updatePoint(int index)
{
    const Workset *ws = project();
    if (index < 0 || !ws || index >= ws->nPoint)
        return;
    for (std::size_t p = 0; p < 2; ++p) {
        const Point pt = ws->frame(state.keyFrameOf(int(p))).point[index];
        imagePanel[p]->updateAround(pt, pt);
    }
    followProject();
}

void Trelvan::updateBoundary(int index)
{
    const Workset *ws = project();
    if (index < 0 || !ws || index >= ws->nBound)
        return;
    for (std::size_t p = 0; p < 2; ++p) {
        const KeyFrame &frame = ws->frame(state.keyFrameOf(int(p)));
        const Point a = frame.point[ws->boundStart[index]];
        const Point b = frame.point[ws->boundEnd[index]];
        imagePanel[p]->updateAround(a, b);
    }
    followProject();
}

void Trelvan::updateViews()
{
    for (std::size_t p = 0; p < 2; ++p) {
        imagePanel[p]->setFixedSize(imagePanel[p]->sizeHint());
        imagePanel[p]->clear();
    }
    catPanel->clear();
    followProject();
}

void Trelvan::resetStatus()
{
    state.setMode(kImageMode);
    for (ImagePanel *panel : imagePanel)
        panel->unsetCursor();
}

void Trelvan::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)
        updateMenus();
}

} // namespace trelvan
