// Dialogs asked for from a worker thread run on the event thread.
#include "dialogtesting.h"

#include "dialogs/gifanimdialog.h"
#include "dialogs/guithread.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

namespace trelvan {
namespace {

using namespace trelvan::testing;

using GuiThreadTest = DialogTest;

TEST_F(GuiThreadTest, OnTheEventThreadTheJobRunsAtOnce)
{
    bool ran = false;
    callOnGuiThread([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// A worker shows a modal dialog through the event thread, waits for it, and
// reads the answer afterwards.
TEST_F(GuiThreadTest, AWorkerWaitsForAModalDialogOnTheEventThread)
{
    // Answers the dialog from the event thread once it shows.
    QTimer answerer;
    answerer.setInterval(5);
    QObject::connect(&answerer, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<GifAnimDialog *>(QApplication::activeModalWidget())) {
            typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("fpsField")), "25");
            click(findButton(*dialog, "  OK  "));
        }
    });
    answerer.start();

    std::atomic<bool> done = false;
    QThread *dialogThread = nullptr;
    int delay = -1;
    std::thread worker([&] {
        callOnGuiThread([&] {
            dialogThread = QThread::currentThread();
            GifAnimDialog dialog(nullptr);
            dialog.exec();
            delay = dialog.frameDelay;
        });
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(dialogThread, QApplication::instance()->thread());
    EXPECT_EQ(delay, 4);
}

} // namespace
} // namespace trelvan
