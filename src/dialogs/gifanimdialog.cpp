#include "dialogs/gifanimdialog.h"

#include "dialogs/decimalnumber.h"
#include "dialogs/trelvanrsrc.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace trelvan {

GifAnimDialog::GifAnimDialog(QWidget *owner)
    : DialogBase(owner, QStringLiteral("GIF Animation option"))
{
    setModal(true);
    fpsField_ = makeNumberField(QStringLiteral("10"), 5, this);
    fpsField_->setObjectName(QStringLiteral("fpsField"));
    infiniteBox_ = new QCheckBox(TrelvanRSRC::kPlayInfinite, this);
    infiniteBox_->setChecked(true);
    timesField_ = makeNumberField(QStringLiteral("1"), 5, this);
    timesField_->setObjectName(QStringLiteral("playTimesField"));
    timesField_->setEnabled(false);
    connect(infiniteBox_, &QCheckBox::toggled, timesField_,
            [this](bool infinite) { timesField_->setEnabled(!infinite); });

    addRow({new QLabel(TrelvanRSRC::kFPS, this), fpsField_});
    addRow({infiniteBox_});
    addRow({new QLabel(TrelvanRSRC::kPlayTimes, this), timesField_});

    QPushButton *ok = addButton(TrelvanRSRC::kOk);
    QPushButton *cancel = addButton(TrelvanRSRC::kCancel);
    setFocusButton(ok);
    connect(ok, &QPushButton::clicked, this, &GifAnimDialog::onOk);
    connect(cancel, &QPushButton::clicked, this, [this] {
        answer = false;
        closeWith(QDialog::Rejected);
    });
    finishLayout();
}

void GifAnimDialog::onOk()
{
    answer = true;
    const std::optional<int> fps = parseDecimalInt(fpsField_->text());
    if (!fps || *fps < 1 || *fps > 100)
        return;
    int times = 0;
    if (!infiniteBox_->isChecked()) {
        const std::optional<int> typed = parseDecimalInt(timesField_->text());
        // The GIF loop field holds 16 bits: a larger count would be written
        // as a different one, so it is refused like any other bad number.
        if (!typed || *typed < 1 || *typed > 65535)
            return;
        times = *typed;
    }
    frameDelay = 100 / *fps;
    playTimes = times;
    closeWith(QDialog::Accepted);
}

} // namespace trelvan
