// The key frame strip under the mouse: which pair a click shows, which panel
// it selects, and the option button.
#include "editorfixture.h"

#include <QApplication>
#include <QMouseEvent>

namespace trelvan::test {
namespace {

class StripTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        newProject(40, 30);
        for (int k = 0; k < 4; ++k)
            ASSERT_TRUE(w->project()->insertKeyFrame(w->project()->nKFrame)); // 6 key frames
        w->updateViews();
    }
    void show(int left, int selected)
    {
        w->editorState().showPair(left);
        w->select(selected);
        w->updateViews();
        w->strip()->grab(); // paints: the zones and the option button follow
    }
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, w->strip()->mapToGlobal(pos), Qt::LeftButton, buttons, {});
        QApplication::sendEvent(w->strip(), &event);
    }
    void click(QPoint pos)
    {
        mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, pos, Qt::NoButton);
    }
    // x of cell i's left edge.
    static int cell(int i) { return 1 + 116 * i; }
    std::array<int, 2> pair() const { return w->editorState().currentKeyFrame(); }
    int selected() const { return w->editorState().selectedImage(); }
};

TEST_F(StripTest, ClickZonesChooseThePairAndThePanel)
{
    const struct
    {
        const char *name;
        int left, selected; // before
        int x;
        int pairAfter, selectedAfter;
    } cases[] = {
        {"left part of the right key frame keeps the pair", 2, 0, cell(3) + 10, 2, 1},
        {"left part of the left key frame", 2, 0, cell(2) + 10, 1, 1},
        {"right part of the left key frame keeps the pair", 2, 1, cell(2) + 60, 2, 0},
        {"right part of the right key frame", 2, 0, cell(3) + 60, 3, 0},
        {"left end of the strip", 3, 1, cell(0) + 5, 0, 0},
        {"right end of the strip", 0, 0, cell(5) + 90, 4, 1},
        {"another gap: the pair on either side", 2, 1, cell(0) + 100, 0, 0},
        {"last two pixels of a cell belong to the next pair", 0, 0, cell(3) + 95, 3, 0},
        {"middle columns of a cell", 2, 0, cell(4) + 46, 2, 0},
        {"middle columns of a cell, second", 2, 1, cell(4) + 47, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        show(c.left, c.selected);
        click({c.x, 50});
        EXPECT_EQ(pair(), (std::array<int, 2>{c.pairAfter, c.pairAfter + 1}));
        EXPECT_EQ(selected(), c.selectedAfter);
    }
}

TEST_F(StripTest, ZonesFollowTheSpecifiedGeometry)
{
    EXPECT_EQ(StripTest::cell(1), 117);
    EXPECT_EQ(CatalogPanel::leftZone(1), QRect(95, 1, 68, 96));
    EXPECT_EQ(CatalogPanel::rightZone(1), QRect(165, 1, 68, 96));
    EXPECT_EQ(CatalogPanel::gapAfter(1), QRect(213, 1, 20, 96));
    EXPECT_EQ(w->strip()->width(), 6 * 96 + 5 * 20 + 2);
}

TEST_F(StripTest, OptionButtonOpensTheSegmentsOptionsAndMarksTheProjectChanged)
{
    show(2, 1);
    w->project()->isUpdate = false;
    bool shown = false;
    whenModal([&shown](QWidget *dialog) {
        shown = true;
        clickButton(dialog, QStringLiteral("Cancel"));
    });
    click({CatalogPanel::gapAfter(2).center()});
    EXPECT_TRUE(shown);
    EXPECT_TRUE(w->project()->isUpdate);
    EXPECT_EQ(pair(), (std::array<int, 2>{2, 3}));
    // Another gap is no option button.
    w->project()->isUpdate = false;
    click({CatalogPanel::gapAfter(0).center()});
    EXPECT_FALSE(w->project()->isUpdate);
}

TEST_F(StripTest, OptionButtonShowsASunkenOutlineWhileThePointerIsOverIt)
{
    show(0, 0);
    const QRect button = CatalogPanel::gapAfter(0);
    auto outlineAt = [&] { return w->strip()->grab().toImage().pixel(button.topLeft()); };
    const QRgb plain = outlineAt();
    mouse(QEvent::MouseMove, button.center(), Qt::NoButton);
    const QRgb sunken = outlineAt();
    EXPECT_NE(sunken, plain);
    mouse(QEvent::MouseMove, {5, 50}, Qt::NoButton);
    EXPECT_NE(outlineAt(), sunken);
    w->updateViews(); // a full repaint removes the outline
    EXPECT_EQ(outlineAt(), plain);
}

} // namespace
} // namespace trelvan::test
