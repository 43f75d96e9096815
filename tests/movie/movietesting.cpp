#include "movietesting.h"

#include "dialogs/errordialog.h"
#include "dialogs/messagearea.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

namespace trelvan::testing {

QStringList takeErrorWindows()
{
    QApplication::processEvents();
    QStringList texts;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *e = qobject_cast<ErrorDialog *>(w); e != nullptr && e->isVisible()) {
            texts << e->messageArea()->toPlainText().section(QLatin1Char('\n'), 1);
            delete e;
        }
    }
    return texts;
}

std::string stdoutOf(const std::function<void()> &job)
{
    std::cout.flush();
    ::testing::internal::CaptureStdout();
    job();
    std::cout.flush();
    return ::testing::internal::GetCapturedStdout();
}

void whenDialogShows(const std::function<void(QDialog &)> &steps)
{
    QTimer::singleShot(0, [steps] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog is showing";
            return;
        }
        steps(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open after its steps";
            dialog->done(-1);
        }
    });
}

} // namespace trelvan::testing
