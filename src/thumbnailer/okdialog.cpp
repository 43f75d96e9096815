#include "thumbnailer/okdialog.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace trelvan {

namespace {

constexpr int kRows = 5;
constexpr int kColumns = 40;

} // namespace

OkDialog::OkDialog(QWidget *owner, const QString &text) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Infomation"));
    setModal(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    setAutoFillBackground(true);

    auto *area = new QPlainTextEdit(text, this);
    area->setReadOnly(true);
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setFocusPolicy(Qt::NoFocus);
    const QFontMetrics metrics(area->font());
    area->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('m')) * kColumns,
                         metrics.lineSpacing() * kRows + 2 * area->frameWidth());

    auto *ok = new QPushButton(QStringLiteral("  OK  "), this);
    ok->setAutoDefault(false);
    ok->setFocusPolicy(Qt::NoFocus);
    connect(ok, &QPushButton::clicked, this, [this] {
        answer = true;
        accept();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(area);
    layout->addLayout(buttons);
    adjustSize();
}

void OkDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - 30 - height()) / 2);
    }
}

void OkDialog::closeEvent(QCloseEvent *event)
{
    // The close box does nothing: only OK closes the dialog.
    event->ignore();
}

void OkDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape would close the dialog without its button.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace trelvan
