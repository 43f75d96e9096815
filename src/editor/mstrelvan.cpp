#include "editor/mstrelvan.h"

#include "dialogs/trelvanrsrc.h"

#include <QApplication>

#include <iostream>

namespace trelvan {

MSTrelvan::MSTrelvan(QWidget *parent) : Trelvan(parent) {}

int MSTrelvan::main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::cout << "Trelvan Ver" << TrelvanRSRC::kVerString << std::endl;
    MSTrelvan window;
    window.show();
    // Further arguments are ignored.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1)
        window.openWorkset(args.at(1));
    return app.exec();
}

} // namespace trelvan
