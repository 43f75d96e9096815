#pragma once

#include "dialogs/dialogbase.h"

namespace trelvan {

class MessageArea;

// The shared frame of OkDialog, YNCDialog, ErrorDialog and AboutDialog: a
// read-only message area filling the centre above the buttons.
class MessageDialog : public DialogBase
{
    Q_OBJECT

public:
    // The text area; AboutDialog exposes it as `txt`.
    MessageArea *messageArea() const { return area_; }

protected:
    MessageDialog(QWidget *owner, const QString &title, const QString &text, int rows);

private:
    MessageArea *area_ = nullptr;
};

} // namespace trelvan
