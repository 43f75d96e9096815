#include "dialogtesting.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace trelvan::testing {

void ensureApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "dialogs_tests";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

QPushButton *findButton(QWidget &window, const QString &label)
{
    for (QPushButton *button : window.findChildren<QPushButton *>())
        if (button->text() == label)
            return button;
    return nullptr;
}

QStringList buttonLabels(QWidget &window)
{
    QList<QPushButton *> buttons = window.findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    QStringList labels;
    for (QPushButton *button : buttons)
        labels << button->text();
    return labels;
}

void typeInto(QLineEdit *field, const QString &text)
{
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

void click(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
}

int execWith(QDialog &dialog, const std::function<void()> &steps)
{
    QTimer::singleShot(0, &dialog, [&dialog, &steps] {
        steps();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog is still open after its steps";
            dialog.done(-1);
        }
    });
    return dialog.exec();
}

void expectCentred(QWidget &window)
{
    const QRect screen = window.screen()->geometry();
    EXPECT_EQ(window.x(), screen.x() + (screen.width() - window.width()) / 2);
    EXPECT_EQ(window.y(), screen.y() + (screen.height() - 30 - window.height()) / 2);
}

} // namespace trelvan::testing
