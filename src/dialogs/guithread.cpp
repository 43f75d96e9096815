#include "dialogs/guithread.h"

#include <QCoreApplication>
#include <QThread>

namespace trelvan {

void callOnGuiThread(const std::function<void()> &job)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread()) {
        job();
        return;
    }
    QMetaObject::invokeMethod(app, job, Qt::BlockingQueuedConnection);
}

} // namespace trelvan
