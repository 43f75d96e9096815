#pragma once

#include "editor/trelvan.h"

namespace trelvan {

// The program's main window: the platform services (clipboard, AVI movies)
// are filled in here as they become available; until then it behaves as the
// plain window.
class MSTrelvan : public Trelvan
{
    Q_OBJECT

public:
    explicit MSTrelvan(QWidget *parent = nullptr);

    // The program entry: prints the banner line, shows the window and opens
    // the project named by the first argument, if any. Returns the exit status.
    static int main(int argc, char **argv);
};

} // namespace trelvan
