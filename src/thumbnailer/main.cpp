// thumbnailer: writes a thumbnail catalogue "_Thumb.dat" into every directory
// of a tree. Without arguments it asks for the directory and ends with a
// window showing how many directories it processed; with a directory as its
// argument it runs without any window.

#include "thumbnailer/createthumbnail.h"
#include "thumbnailer/okdialog.h"
#include "thumbnailer/pathutil.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QWidget>

#include <iostream>
#include <string>

namespace {

int runUnattended(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::string directory = argv[1];
    if (!trelvan::isDirectory(directory)) {
        std::cerr << "[ERROR] directory not found: " << directory << std::endl;
        return 1;
    }
    trelvan::CreateThumbnail walk(directory, nullptr, std::cout, std::cerr);
    return 0;
}

int runWithDialogs(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Hidden owner of the dialogs.
    QWidget parent;
    const QString chosen = QFileDialog::getExistingDirectory(&parent, QStringLiteral("Select directory"));
    if (chosen.isEmpty())
        return 0;
    const std::string directory = QFile::encodeName(chosen).toStdString();
    trelvan::CreateThumbnail walk(directory, nullptr, std::cout, std::cerr);
    trelvan::OkDialog done(&parent, QStringLiteral("Directory count = %1").arg(walk.FileCount));
    done.exec();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The image readers' own warnings about damaged files would interleave
    // with the console lines; such a file simply gets the grey thumbnail.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    if (argc >= 2)
        return runUnattended(argc, argv);
    return runWithDialogs(argc, argv);
}
