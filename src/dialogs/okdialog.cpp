#include "dialogs/okdialog.h"

#include "project/trelvanrsrc.h"

#include <QPushButton>

namespace trelvan {

OkDialog::OkDialog(QWidget *owner, const QString &text)
    : MessageDialog(owner, QStringLiteral("Infomation"), text, 5)
{
    setModal(true);
    QPushButton *ok = addButton(TrelvanRSRC::kOk);
    setFocusButton(ok);
    connect(ok, &QPushButton::clicked, this, [this] {
        answer = true;
        closeWith(QDialog::Accepted);
    });
    finishLayout();
}

} // namespace trelvan
