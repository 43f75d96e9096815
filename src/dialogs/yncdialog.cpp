#include "dialogs/yncdialog.h"

#include "dialogs/trelvanrsrc.h"

#include <QPushButton>

namespace trelvan {

YNCDialog::YNCDialog(QWidget *owner, const QString &text)
    : MessageDialog(owner, QStringLiteral("Confirm!"), text, 5)
{
    setModal(true);
    const struct
    {
        const char *label;
        int value;
    } choices[] = {{" Yes ", kYes}, {"  No  ", kNo}, {TrelvanRSRC::kCancel, kCancel}};
    for (const auto &choice : choices) {
        QPushButton *button = addButton(QString::fromLatin1(choice.label));
        const int value = choice.value;
        connect(button, &QPushButton::clicked, this, [this, value] {
            answer = value;
            closeWith(value);
        });
        if (value == kNo)
            setFocusButton(button);
    }
    finishLayout();
}

} // namespace trelvan
