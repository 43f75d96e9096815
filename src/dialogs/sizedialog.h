#pragma once

#include "dialogs/dialogbase.h"

class QLineEdit;

namespace trelvan {

// "Set image size": asks for the output size of a new project, offering
// 320 by 240. It has only an "  OK  " button and cannot be cancelled.
//
//     SizeDialog dialog(owner);
//     dialog.exec();
//     workset.init(dialog.width, dialog.height);
//
// OK closes it only when both fields hold a whole number from 1 to
// kMaxOutputSide (16384); otherwise the dialog stays open, silently, with the
// text as typed.
//
// Note: the result fields hide QWidget::width() and QWidget::height(); use
// QWidget::size() for the window's own size.
class SizeDialog : public DialogBase
{
    Q_OBJECT

public:
    explicit SizeDialog(QWidget *owner);

    // The size typed in, in pixels; set by OK.
    int width = 0;
    int height = 0;

private:
    void onOk();

    QLineEdit *widthField_ = nullptr;
    QLineEdit *heightField_ = nullptr;
};

} // namespace trelvan
