// The program's window: Copy and Paste of key frame images and the AVI hooks
// of the rendering run, over the native library.
#include "testwindow.h"

#include "moviereader.h"
#include "testmovies.h"

#include "editor/mstrelvan.h"
#include "movie/trelvanlibrary.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace trelvan::test {
namespace {

const char *const kBuiltLibrary = TRELVAN_BINARY_DIR "/bin/libtrelvan.so";

class PlatformWindow : public MSTrelvan
{
public:
    explicit PlatformWindow(TrelvanLibrary &library) : MSTrelvan(nullptr, library) {}

    std::deque<std::optional<FileChoice>> saveAnswers;
    static FileChoice choice(const QString &directory, const QString &name)
    {
        return FileChoice{directory, name};
    }

    // Every Copy (Paste) element agrees; the answer is their state.
    bool copyEnabled() const { return agreed({mCopy, pCopy[0], pCopy[1]}, iBCopy->isEnabled()); }
    bool pasteEnabled() const { return agreed({mPaste, pPaste[0], pPaste[1]}, iBPaste->isEnabled()); }

    // A project of `width` × `height` with two key frames and no images.
    void newProject(int width, int height)
    {
        auto ws = std::make_unique<Workset>();
        ws->init(width, height);
        editorState().openProject(std::move(ws));
        updateViews();
        updateMenus();
    }

protected:
    std::optional<FileChoice> chooseSaveFile(const QString &title, const QString &initialName) override
    {
        EXPECT_EQ(title, "Save AVI file as..");
        EXPECT_EQ(initialName, "Untitled.avi");
        std::optional<FileChoice> answer;
        if (saveAnswers.empty()) {
            ADD_FAILURE() << "unexpected save dialog";
        } else {
            answer.swap(saveAnswers.front());
            saveAnswers.pop_front();
        }
        return answer;
    }

private:
    static bool agreed(std::initializer_list<const QAction *> items, bool button)
    {
        for (const QAction *item : items)
            EXPECT_EQ(item->isEnabled(), button);
        return button;
    }
};

class MSTrelvanTest : public ::testing::Test
{
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    void TearDown() override
    {
        w.reset();
        takeErrorWindows();
    }

    // Answers AVIDialog with `fps` and compressor `method`.
    static void answerAviDialog(const char *fps, int method)
    {
        whenModal([fps, method](QWidget *dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Set AVI information");
            dialog->findChild<QLineEdit *>()->setText(QString::fromLatin1(fps));
            dialog->findChild<QComboBox *>()->setCurrentIndex(method);
            clickButton(dialog, QStringLiteral("  OK  "));
        });
    }

    TrelvanLibrary built{{kBuiltLibrary}};
    TrelvanLibrary missing{{"/nonexistent/libtrelvan.so"}};
    std::unique_ptr<PlatformWindow> w = std::make_unique<PlatformWindow>(built);
};

TEST_F(MSTrelvanTest, CopyThenPasteIntoTheOtherKeyFrame)
{
    // A width that is not a multiple of 4 pads every BMP row.
    w->newProject(37, 21);
    EXPECT_FALSE(w->copyEnabled());
    EXPECT_FALSE(w->pasteEnabled());
    Image picture = movieFrame(37, 21, 3);
    picture.setPixel(5, 5, 0x00ABCDEF); // see-through: pasted back opaque
    w->project()->setImage(0, picture);
    w->project()->isUpdate = false;
    w->select(0);
    w->updateMenus();
    EXPECT_TRUE(w->copyEnabled());

    CoutCapture out;
    w->actionPerformed(QStringLiteral("mCopy"));
    EXPECT_EQ(out.text(), "ans = true\n");
    EXPECT_TRUE(w->pasteEnabled());
    EXPECT_FALSE(w->project()->isUpdate);

    w->select(1);
    w->actionPerformed(QStringLiteral("mPaste"));
    const KeyFrame &pasted = w->project()->frame(1);
    ASSERT_TRUE(pasted.hasImage());
    picture.setPixel(5, 5, 0xFFABCDEF);
    EXPECT_EQ(*pasted.img, picture);
    EXPECT_TRUE(w->project()->isUpdate);
    EXPECT_TRUE(w->copyEnabled());
}

TEST_F(MSTrelvanTest, AnEmptyClipboardLeavesTheKeyFrameUnchanged)
{
    w->newProject(20, 10);
    w->project()->setImage(1, movieFrame(20, 10, 0));
    w->project()->isUpdate = false;
    const auto before = w->project()->frame(1).img;
    w->select(1);
    w->updateMenus();
    EXPECT_TRUE(w->copyEnabled());
    EXPECT_FALSE(w->pasteEnabled());
    CoutCapture out;
    w->actionPerformed(QStringLiteral("mPaste"));
    EXPECT_EQ(out.text(), "[ERROR] Clipboard has no image data.\n");
    EXPECT_EQ(w->project()->frame(1).img, before);
    EXPECT_FALSE(w->project()->isUpdate);
    EXPECT_TRUE(takeErrorWindows().empty());
}

TEST_F(MSTrelvanTest, PasteFollowsTheClipboardAndNeedsAProject)
{
    QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_FALSE(w->pasteEnabled()); // no project
    w->newProject(20, 10);
    EXPECT_TRUE(w->pasteEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("text"));
    EXPECT_FALSE(w->pasteEnabled());
}

TEST_F(MSTrelvanTest, AviIsOfferedWhenTheLibraryLoads)
{
    EXPECT_TRUE(w->isAVIEnable());
    PlatformWindow without(missing);
    EXPECT_FALSE(without.isAVIEnable());
}

TEST_F(MSTrelvanTest, TheAviHooksWriteTheMovieFramesFromIndexZero)
{
    QTemporaryDir dir;
    w->saveAnswers.push_back(PlatformWindow::choice(dir.path(), QStringLiteral("movie")));
    answerAviDialog("12", 2);
    ASSERT_TRUE(w->makeAVIPre());
    EXPECT_TRUE(w->aviNeedsSetup);
    // A frame the library cannot take leaves the stream to the next frame,
    // which gets index 0.
    EXPECT_FALSE(w->makeAVIMain(Image()));
    EXPECT_TRUE(w->aviNeedsSetup);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(w->makeAVIMain(movieFrame(24, 16, i)));
    EXPECT_FALSE(w->aviNeedsSetup);
    EXPECT_EQ(w->aviFrameIndex, 3);
    EXPECT_TRUE(w->makeAVIPost());
    const MovieContents movie = readMovie(dir.filePath("movie.avi").toStdString());
    EXPECT_EQ(movie.frames.size(), 3u);
    EXPECT_EQ(movie.rateNum, 12);
    EXPECT_TRUE(takeErrorWindows().empty());
}

TEST_F(MSTrelvanTest, CancellingTheFileDialogEndsTheRunWithoutALibraryCall)
{
    PlatformWindow without(missing);
    without.saveAnswers.push_back(std::nullopt);
    CoutCapture out;
    EXPECT_FALSE(without.makeAVIPre());
    EXPECT_EQ(out.text(), "");
    EXPECT_TRUE(takeErrorWindows().empty());
}

TEST_F(MSTrelvanTest, AMissingLibraryIsReportedAndEndsTheRun)
{
    PlatformWindow without(missing);
    without.saveAnswers.push_back(PlatformWindow::choice(QStringLiteral("/tmp"), QStringLiteral("m")));
    answerAviDialog("15", 3);
    CoutCapture out;
    EXPECT_FALSE(without.makeAVIPre());
    EXPECT_EQ(out.text(), "[ERROR] Link error\n");
    EXPECT_EQ(takeErrorWindows(), std::vector<QString>{QStringLiteral("[ERROR]\ntrelvan.dll not found!")});
}

} // namespace
} // namespace trelvan::test
