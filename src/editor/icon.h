#pragma once

#include <QImage>

class QWidget;

namespace trelvan {

// The 32 × 32 window icon of the editor and its result windows.
class Icon
{
public:
    explicit Icon(QWidget *component = nullptr) : component(component) {}

    QImage geticon() const;

private:
    QWidget *component;
};

} // namespace trelvan
