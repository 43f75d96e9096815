#include "dialogs/okdialog.h"

namespace trelvan {

OkDialog::OkDialog(QWidget *owner, const QString &text)
    : MessageDialog(owner, QStringLiteral("Infomation"), text, 5)
{
    setModal(true);
    finishWithOkButton(answer, true);
}

} // namespace trelvan
