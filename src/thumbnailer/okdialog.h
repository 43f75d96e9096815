#pragma once

#include <QDialog>

class QString;

namespace trelvan {

// The thumbnailer's information dialog: the message in a read-only text area,
// one "  OK  " button, a light grey background, placed a little above the
// screen's centre. Only the button closes it; the focus stays where it was.
class OkDialog : public QDialog
{
    Q_OBJECT
public:
    OkDialog(QWidget *owner, const QString &text);

    bool answer = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

} // namespace trelvan
