#include "dialogs/okdialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using trelvan::OkDialog;

TEST(OkDialog, ShowsTheTextAndClosesOnlyThroughOk)
{
    OkDialog dialog(nullptr, QStringLiteral("Directory count = 7"), OkDialog::Look::Thumbnailer);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Infomation"));
    EXPECT_TRUE(dialog.isModal());
    auto *area = dialog.findChild<QPlainTextEdit *>();
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->isReadOnly());
    EXPECT_EQ(area->toPlainText(), QStringLiteral("Directory count = 7"));
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(192, 192, 192));
    auto *ok = dialog.findChild<QPushButton *>();
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), QStringLiteral("  OK  "));

    dialog.show();
    EXPECT_FALSE(ok->hasFocus());
    // The close box does nothing.
    QCloseEvent close;
    QCoreApplication::sendEvent(&dialog, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.answer);

    QTimer::singleShot(0, ok, &QPushButton::click);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(dialog.answer);
    EXPECT_FALSE(dialog.isVisible());
}
