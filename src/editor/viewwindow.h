#pragma once

#include "editor/savefilechoice.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QMenu;
class QScrollArea;

namespace trelvan {

class Image;
class ViewPanel;

// The result window "Untitled": the image of a preview or the last frame of
// a still-file movie, zoomable from 1 to 4 times, with "Save as..." to a
// JPEG or BMP file. It shows the run's result image itself (shared, not
// copied) until it is closed, and deletes itself when closed.
class ViewWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit ViewWindow(std::shared_ptr<const Image> img, QWidget *parent = nullptr);
    ~ViewWindow() override;

    // "mSaveAs", "mClose", "mZoomIn" or "mZoomOut"; others do nothing.
    void actionPerformed(const QString &command);
    void updateMenus();
    // Releases the image and disposes of the window.
    void closeWindow();

    // Asks for the file of "Save as..."; tests answer in its place.
    SaveFileAsker askFile = askSaveFile;

    std::shared_ptr<const Image> img;
    ViewPanel *vp = nullptr;
    QScrollArea *pane = nullptr;
    QMenu *popup = nullptr;
    QAction *mSaveAs = nullptr, *mClose = nullptr, *mZoomIn = nullptr, *mZoomOut = nullptr;
    QAction *pZoomIn = nullptr, *pZoomOut = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addItem(QMenu *menu, const char *label, const char *command);
    void zoomBy(int step);
};

} // namespace trelvan
