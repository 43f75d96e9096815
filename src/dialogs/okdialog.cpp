#include "dialogs/okdialog.h"

#include <QColor>
#include <QPalette>

namespace trelvan {

OkDialog::OkDialog(QWidget *owner, const QString &text, Look look)
    : MessageDialog(owner, QStringLiteral("Infomation"), text, 5)
{
    setModal(true);
    const bool thumbnailer = look == Look::Thumbnailer;
    if (thumbnailer) {
        QPalette grey = palette();
        grey.setColor(QPalette::Window, QColor(192, 192, 192));
        setPalette(grey);
    }
    finishWithOkButton(answer, true, !thumbnailer);
}

} // namespace trelvan
