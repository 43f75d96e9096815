#include "dialogs/dialogbase.h"

#include "dialogs/dialogplacement.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace trelvan {

DialogBase::DialogBase(QWidget *owner, const QString &title) : QDialog(owner)
{
    setWindowTitle(title);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    auto *outer = new QVBoxLayout(this);
    body_ = new QVBoxLayout;
    outer->addLayout(body_, 1);
    buttons_ = new QHBoxLayout;
    buttons_->addStretch(1);
    buttons_->addStretch(1);
    outer->addLayout(buttons_);
}

QHBoxLayout *DialogBase::addRow(std::initializer_list<QWidget *> widgets, bool centred)
{
    auto *row = new QHBoxLayout;
    if (centred)
        row->addStretch(1);
    for (QWidget *w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    body_->addLayout(row);
    return row;
}

QPushButton *DialogBase::addButton(const QString &text)
{
    auto *button = new QPushButton(text, this);
    // Between the two stretches, after the buttons already there.
    buttons_->insertWidget(buttons_->count() - 1, button);
    return button;
}

void DialogBase::setFocusButton(QPushButton *button)
{
    focusButton_ = button;
    button->setDefault(true);
}

void DialogBase::setNotResizable()
{
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void DialogBase::finishLayout()
{
    placeCentred(*this);
}

void DialogBase::closeWith(int result)
{
    closingFromButton_ = true;
    done(result);
}

void DialogBase::closeEvent(QCloseEvent *event)
{
    // The window's close box leaves the dialog open; only its buttons close it.
    if (closingFromButton_)
        event->accept();
    else
        event->ignore();
}

void DialogBase::showEvent(QShowEvent *event)
{
    closingFromButton_ = false;
    QDialog::showEvent(event);
    if (focusButton_ != nullptr)
        focusButton_->setFocus(Qt::OtherFocusReason);
}

QLineEdit *makeNumberField(const QString &text, int columns, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    const QMargins margins = field->textMargins();
    const int chars = field->fontMetrics().horizontalAdvance(QLatin1Char('0')) * columns;
    // A little extra for the frame and the cursor.
    field->setFixedWidth(chars + margins.left() + margins.right() + 12);
    return field;
}

} // namespace trelvan
