#include "dialogs/imagefiledialog.h"

#include "dialogs/fixedscrollbar.h"
#include "dialogs/trelvanrsrc.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace trelvan {

ImageFileDialog::ImageFileDialog(QWidget *owner)
    : DialogBase(owner, QStringLiteral("Select image format"))
{
    setModal(true);
    format_ = new QButtonGroup(this);
    auto *jpeg = new QRadioButton(TrelvanRSRC::kJpegFmt, this);
    auto *bmp = new QRadioButton(TrelvanRSRC::kBmpFmt, this);
    format_->addButton(jpeg, 0);
    format_->addButton(bmp, 1);
    jpeg->setChecked(true);

    auto *qualityValue = new QLabel(this);
    qualityValue->setObjectName(QStringLiteral("qualityValue"));
    qualitySlider_ = new FixedScrollbar(80, qualityValue, this);
    qualitySlider_->setObjectName(QStringLiteral("qualitySlider"));
    // The quality only matters for JPEG.
    connect(jpeg, &QRadioButton::toggled, qualitySlider_, &QWidget::setEnabled);

    addRow({new QLabel(TrelvanRSRC::kImageFmt, this)});
    addRow({jpeg});
    addRow({bmp});
    addRow({new QLabel(TrelvanRSRC::kJpegQuality, this), qualityValue});
    addRow({new QLabel(QStringLiteral("Low"), this), qualitySlider_,
            new QLabel(QStringLiteral("High"), this)});

    QPushButton *ok = addButton(TrelvanRSRC::kOk);
    QPushButton *cancel = addButton(TrelvanRSRC::kCancel);
    setFocusButton(ok);
    connect(ok, &QPushButton::clicked, this, &ImageFileDialog::onOk);
    connect(cancel, &QPushButton::clicked, this, [this] {
        answer = false;
        closeWith(QDialog::Rejected);
    });
    finishLayout();
}

void ImageFileDialog::onOk()
{
    answer = true;
    format = format_->checkedId();
    quality = qualitySlider_->value();
    closeWith(QDialog::Accepted);
}

} // namespace trelvan
