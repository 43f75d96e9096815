#include "dialogs/errordialog.h"

#include "project/trelvanrsrc.h"

#include <QApplication>
#include <QPushButton>
#include <QThread>

namespace trelvan {

ErrorDialog::ErrorDialog(const QString &text)
    : MessageDialog(nullptr, QStringLiteral("Error!"), QStringLiteral("[ERROR]\n") + text, 5)
{
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    // An error window left open must not keep the program alive once the
    // main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    QPushButton *ok = addButton(TrelvanRSRC::kOk);
    setFocusButton(ok);
    connect(ok, &QPushButton::clicked, this, [this] {
        answer = true;
        closeWith(QDialog::Accepted);
    });
    finishLayout();
    show();
    raise();
    activateWindow();
}

void ErrorDialog::report(const QString &text)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    if (QThread::currentThread() == app->thread()) {
        new ErrorDialog(text);
        return;
    }
    // Widgets live on the event thread: hand the request over and go on.
    QMetaObject::invokeMethod(app, [text] { new ErrorDialog(text); }, Qt::QueuedConnection);
}

} // namespace trelvan
