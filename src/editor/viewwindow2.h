#pragma once

#include <QMainWindow>

class QMovie;
class QScrollArea;

namespace trelvan {

class ViewPanel2;

// The window that plays a GIF animation file the rendering run has just
// written, titled with its path. No menus, no zoom; it stays open until the
// user closes it and deletes itself then. A file that cannot be read gives a
// window with an empty panel of 400 × 400.
class ViewWindow2 : public QMainWindow
{
    Q_OBJECT

public:
    explicit ViewWindow2(const QString &file, QWidget *parent = nullptr);
    ~ViewWindow2() override;

    QString file;
    QMovie *img = nullptr;
    ViewPanel2 *vp = nullptr;
    QScrollArea *pane = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace trelvan
