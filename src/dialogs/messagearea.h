#pragma once

#include <QPlainTextEdit>

namespace trelvan {

// The read-only, scrollable text area of the message dialogs, sized for
// `rows` lines of `columns` characters. Line breaks in the text start new
// lines; long lines scroll rather than wrap.
class MessageArea : public QPlainTextEdit
{
    Q_OBJECT

public:
    MessageArea(const QString &text, int rows, int columns, QWidget *parent = nullptr);

    QSize sizeHint() const override;

private:
    int rows_ = 5;
    int columns_ = 40;
};

} // namespace trelvan
