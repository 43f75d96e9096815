#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

namespace trelvan {

class FixedPanel;

// The progress dialog "Rendering" of a rendering run: the frame being
// computed, row by row, in an image area of the output size, and a bar below
// it. It has no buttons; closing it (close box or Escape) hides it, and a
// hidden progress dialog cancels the run.
//
// Lives on the event thread; a worker feeds it through GrowProgress.
class GrowDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kBarWidth = 80;
    static constexpr int kBarHeight = 20;

    // `onClosed` runs (on the event thread) when the user closes the dialog.
    GrowDialog(int width, int height, std::function<void()> onClosed, QWidget *owner = nullptr);

    // Draws `rows`, the finished rows of the frame from `firstRow` down, into
    // the image area.
    void showRows(const QImage &rows, int firstRow);
    // The bar's filled length in pixels.
    void showBar(int length);

    QImage shownImage() const { return mShown; }
    int barLength() const { return mBarLength; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    class ImageArea;
    class BarArea;

    void closedByUser();

    QImage mShown;
    int mBarLength = 0;
    std::function<void()> mOnClosed;
    ImageArea *imgPanel = nullptr;
    BarArea *growPanel = nullptr;
};

} // namespace trelvan
