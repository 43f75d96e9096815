// thumbnailer: writes a thumbnail catalogue "_Thumb.dat" into every directory
// of a tree. Without arguments it asks for the directory and ends with a
// window showing how many directories it processed; with a directory as its
// argument it runs without any window.

#include "thumbnailer/thumbnailerapp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QWidget>

#include <iostream>

int main(int argc, char **argv)
{
    // The image readers' own warnings about damaged files would interleave
    // with the console lines; such a file simply gets the grey thumbnail.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    if (argc >= 2) {
        QCoreApplication app(argc, argv);
        return trelvan::runUnattended(argv[1], std::cout, std::cerr);
    }
    QApplication app(argc, argv);
    QWidget owner; // hidden owner of the dialogs
    return trelvan::InteractiveRun().run(&owner, std::cout, std::cerr);
}
