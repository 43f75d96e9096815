#include "dialogs/messagedialog.h"

#include "dialogs/messagearea.h"

#include <QVBoxLayout>

namespace trelvan {

MessageDialog::MessageDialog(QWidget *owner, const QString &title, const QString &text, int rows)
    : DialogBase(owner, title)
{
    area_ = new MessageArea(text, rows, 40, this);
    body()->addWidget(area_);
}

} // namespace trelvan
