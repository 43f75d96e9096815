#include "dialogs/aboutdialog.h"

#include "project/trelvanrsrc.h"

#include <QPushButton>

namespace trelvan {

AboutDialog::AboutDialog(QWidget *owner, const QString &text)
    : MessageDialog(owner, QStringLiteral("Infomation"), text, 8)
{
    setModal(true);
    txt = messageArea();
    QPushButton *ok = addButton(TrelvanRSRC::kOk);
    setFocusButton(ok);
    connect(ok, &QPushButton::clicked, this, [this] {
        answer = false;
        closeWith(QDialog::Accepted);
    });
    finishLayout();
}

void AboutDialog::showAbout(QWidget *owner)
{
    AboutDialog dialog(owner, QString::fromStdString(TrelvanRSRC::kAboutString));
    dialog.resize(340, 180);
    dialog.exec();
}

} // namespace trelvan
