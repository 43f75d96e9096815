#pragma once

#include <QImage>

class QWidget;

namespace trelvan {

// The 20 × 20 toolbar pictures. Each call builds a new image.
class Resource
{
public:
    explicit Resource(QWidget *component = nullptr) : component(component) {}

    QImage getpNew() const;
    QImage getpOpen() const;
    QImage getpSave() const;
    QImage getpUndo() const;
    QImage getpCopy() const;
    QImage getpPaste() const;
    QImage getpDelete() const;
    QImage getpImport() const;
    QImage getpPoint() const;
    QImage getpBound() const;
    QImage getpRender() const;
    QImage getpZoomIn() const;
    QImage getpZoomOut() const;
    QImage getpAbout() const;
    QImage getpHelp() const;

private:
    QWidget *component;
};

} // namespace trelvan
