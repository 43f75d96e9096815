#pragma once

#include <QScrollArea>

namespace trelvan {

// The key frame strip's scrolling pane: 512 wide and high enough for one row
// of 96-pixel cells, its margins and its own horizontal scroll bar.
class StripScrollPane : public QScrollArea
{
public:
    explicit StripScrollPane(Qt::ScrollBarPolicy policy, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int paneHeight() const;
};

} // namespace trelvan
