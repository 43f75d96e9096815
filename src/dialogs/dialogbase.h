#pragma once

#include <QDialog>

#include <initializer_list>

class QBoxLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace trelvan {

// What every dialog of the editor shares: a body above a centred row of push
// buttons, the system's dialog face as background, a close box and an Escape
// key that do nothing (a dialog closes only through its buttons), keyboard
// focus on one chosen button when shown, and the centred placement of
// placeCentred().
//
// Subclasses fill the body, add their buttons, then call finishLayout().
class DialogBase : public QDialog
{
    Q_OBJECT

protected:
    DialogBase(QWidget *owner, const QString &title);

    // The area above the buttons; subclasses add their rows or widgets here.
    QVBoxLayout *body() const { return body_; }
    // Appends a row whose widgets flow from the left edge (or sit centred).
    QHBoxLayout *addRow(std::initializer_list<QWidget *> widgets, bool centred = false);
    // Appends a button to the centred button row.
    QPushButton *addButton(const QString &text);
    // The button that takes the keyboard focus whenever the dialog is shown.
    void setFocusButton(QPushButton *button);
    // Keeps the packed size: the user cannot resize the dialog.
    void setNotResizable();
    // Sizes the dialog to its contents and centres it on the screen.
    void finishLayout();
    // Closes the dialog from one of its buttons with `result` as exec()'s value.
    void closeWith(int result);

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

public:
    // Escape does nothing either.
    void reject() override {}

private:
    QVBoxLayout *body_ = nullptr;
    QHBoxLayout *buttons_ = nullptr;
    QPushButton *focusButton_ = nullptr;
    bool closingFromButton_ = false;
};

// A one-line text field about `columns` characters wide.
QLineEdit *makeNumberField(const QString &text, int columns, QWidget *parent);

} // namespace trelvan
