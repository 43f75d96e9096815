// "Set AVI information": frame rate, compressor and quality.
#include "dialogtesting.h"

#include "movie/avidialog.h"
#include "movie/avioptions.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace trelvan {
namespace {

using namespace trelvan::testing;
using AVIDialogTest = DialogTest;

TEST_F(AVIDialogTest, OpensWithFifteenFramesCinepakAndQuality75)
{
    QWidget owner;
    AviOptions options;
    AVIDialog dialog(&owner, options);
    EXPECT_EQ(dialog.windowTitle(), "Set AVI information");
    EXPECT_EQ(dialog.parentWidget(), &owner);
    EXPECT_EQ(dialog.findChild<QLineEdit *>("fpsField")->text(), "15");
    auto *method = dialog.findChild<QComboBox *>();
    QStringList items;
    for (int i = 0; i < method->count(); ++i)
        items << method->itemText(i);
    EXPECT_EQ(items, (QStringList{"MS Video1", "MS RLE", "JPEG", "Cinepak", "YUV", "Indeo 2.1",
                                  "Indeo 3.2"}));
    EXPECT_EQ(method->currentText(), "Cinepak");
    EXPECT_EQ(dialog.findChild<QLabel *>("qualityValue")->text(), "75");
    EXPECT_EQ(buttonLabels(dialog), QStringList{"  OK  "});
    expectCentred(dialog);

    execWith(dialog, [&] { click(findButton(dialog, "  OK  ")); });
    EXPECT_EQ(options.fps, 15);
    EXPECT_EQ(options.compressionMethod, 3);
    EXPECT_EQ(options.compressionQuality, 750);
}

TEST_F(AVIDialogTest, OkTakesAnyWholeNumberAndTheSliderTimesTen)
{
    AviOptions options;
    AVIDialog dialog(nullptr, options);
    execWith(dialog, [&] {
        typeInto(dialog.findChild<QLineEdit *>("fpsField"), "0");
        dialog.findChild<QComboBox *>()->setCurrentIndex(2);
        dialog.findChild<QScrollBar *>()->setValue(100);
        click(findButton(dialog, "  OK  "));
    });
    EXPECT_EQ(options.fps, 0);
    EXPECT_EQ(options.compressionMethod, 2);
    EXPECT_EQ(options.compressionQuality, 900);
}

TEST_F(AVIDialogTest, ANonNumberKeepsTheDialogOpen)
{
    for (const char *text : {"", "abc", " 15", "12.5", "+3"}) {
        SCOPED_TRACE(text);
        AviOptions options;
        AVIDialog dialog(nullptr, options);
        execWith(dialog, [&] {
            typeInto(dialog.findChild<QLineEdit *>("fpsField"), text);
            click(findButton(dialog, "  OK  "));
            EXPECT_TRUE(dialog.isVisible());
            typeInto(dialog.findChild<QLineEdit *>("fpsField"), "12");
            click(findButton(dialog, "  OK  "));
        });
        EXPECT_EQ(options.fps, 12);
    }
}

} // namespace
} // namespace trelvan
