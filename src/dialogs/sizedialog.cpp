#include "dialogs/sizedialog.h"

#include "dialogs/decimalnumber.h"
#include "dialogs/trelvanrsrc.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace trelvan {

namespace {

// A side the project model and the renderer can work with.
std::optional<int> readSide(const QLineEdit *field)
{
    const std::optional<int> side = parseDecimalInt(field->text());
    if (!side || *side < 1 || *side > kMaxOutputSide)
        return std::nullopt;
    return side;
}

} // namespace

SizeDialog::SizeDialog(QWidget *owner) : DialogBase(owner, QStringLiteral("Set image size"))
{
    setModal(true);
    widthField_ = makeNumberField(QStringLiteral("320"), 10, this);
    widthField_->setObjectName(QStringLiteral("widthField"));
    heightField_ = makeNumberField(QStringLiteral("240"), 10, this);
    heightField_->setObjectName(QStringLiteral("heightField"));

    addRow({new QLabel(TrelvanRSRC::kEnterMessage, this)});
    addRow({new QLabel(TrelvanRSRC::kWidth, this), widthField_});
    addRow({new QLabel(TrelvanRSRC::kHeight, this), heightField_});

    QPushButton *ok = addButton(TrelvanRSRC::kOk);
    setFocusButton(ok);
    connect(ok, &QPushButton::clicked, this, &SizeDialog::onOk);
    setNotResizable();
    finishLayout();
}

void SizeDialog::onOk()
{
    const std::optional<int> w = readSide(widthField_);
    const std::optional<int> h = readSide(heightField_);
    if (!w || !h)
        return;
    width = *w;
    height = *h;
    closeWith(QDialog::Accepted);
}

} // namespace trelvan
