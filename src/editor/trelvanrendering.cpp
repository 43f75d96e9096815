// Start rendering. The rendering run itself (its dialogs, the worker thread,
// the progress dialog and the writers) is not part of the editor yet: the
// command is wired and enabled as it will be, and says so on the console.
#include "editor/trelvan.h"

#include "imageio/futils.h"

#include <QThread>

#include <iostream>

namespace trelvan {

void Trelvan::startRendering()
{
    if (!project() || isRenderingActive())
        return;
    std::cout << "[INFO] Rendering from the editor is not available yet; "
                 "nothing was rendered."
              << std::endl;
    updateMenus();
}

bool Trelvan::isRenderingActive() const
{
    return (growDialog && growDialog->isVisible()) || (myThread && myThread->isRunning());
}

QString Trelvan::getPrefix(const QString &name)
{
    return QString::fromStdString(trelvan::getPrefix(name.toStdString()));
}

} // namespace trelvan
