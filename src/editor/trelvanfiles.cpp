// The project's life cycle: New, Open, Save, Save as, Close and Quit, with
// the question about unsaved changes and the file dialogs.
#include "editor/trelvan.h"

#include "dialogs/errordialog.h"
#include "dialogs/sizedialog.h"
#include "dialogs/yncdialog.h"
#include "imageio/futils.h"
#include "project/projectfile.h"
#include "dialogs/trelvanrsrc.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <iostream>

namespace trelvan {

namespace {

const QString kProjectFilter = QStringLiteral("Trelvan project (*.tvl3)");

} // namespace

bool Trelvan::accept(const QString &, const QString &name)
{
    return hasProjectSuffix(name.toStdString());
}

void Trelvan::initial(Workset &project)
{
    SizeDialog dialog(this);
    dialog.exec();
    project.init(dialog.width, dialog.height);
}

void Trelvan::doNew()
{
    if (project())
        return;
    showCard(false);
    resetStatus();
    auto fresh = std::make_unique<Workset>();
    initial(*fresh);
    if (fresh->width < 1 || fresh->height < 1)
        return; // the size dialog ended without a size (the program is closing)
    state.openProject(std::move(fresh));
    showCard(true);
    updateViews();
}

void Trelvan::doOpen()
{
    if (project())
        return;
    showCard(false);
    const auto choice = chooseOpenFile(QStringLiteral("Select open file"), QStringLiteral("*.tvl3"));
    if (!choice)
        return;
    openWorkset(choice->directory + QLatin1Char('/') + choice->name);
}

bool Trelvan::openWorkset(const QString &path)
{
    resetStatus();
    state.closeProject();
    std::unique_ptr<Workset> opened;
    try {
        opened = readProjectFile(path.toStdString());
    } catch (const std::exception &e) {
        // Nothing of a half-read project is kept: the window has no project,
        // as after Close.
        showCard(false);
        if (dynamic_cast<const OldVersionError *>(&e))
            std::cout << "ERROR:Data is old version!" << std::endl;
        std::cout << "[ERROR] data read error." << std::endl;
        ErrorDialog::report(QStringLiteral("Data read error\n") + QString::fromStdString(e.what()));
        updateViews();
        updateMenus();
        return false;
    }
    opened->isUpdate = false;
    state.openProject(std::move(opened));
    resetStatus();
    updateViews();
    updateMenus();
    showCard(true);
    return true;
}

bool Trelvan::doSave()
{
    Workset *ws = project();
    if (!ws)
        return false;
    if (!ws->pathName)
        return doSaveAs();
    try {
        // Written to a temporary file and renamed over the old one, so a
        // failed save never leaves a broken project file behind.
        writeProjectFile(*ws, *ws->pathName);
    } catch (const std::exception &e) {
        std::cout << "[ERROR] data write error." << std::endl;
        ErrorDialog::report(QStringLiteral("Data write error\n") + QString::fromStdString(e.what()));
        return false;
    }
    updateMenus();
    return true;
}

bool Trelvan::doSaveAs()
{
    Workset *ws = project();
    if (!ws)
        return false;
    const auto choice =
        chooseSaveFile(QStringLiteral("Select save file"), QStringLiteral("morph.tvl3"));
    if (!choice || choice->name.isEmpty())
        return false;
    const std::string name = choice->name.toStdString();
    ws->fileName = name;
    ws->pathName = choice->directory.toStdString() + FUtils::kSeparator +
                   FUtils::setDefaultSuffix(name, kProjectSuffix);
    return doSave();
}

int Trelvan::askSaveChanges()
{
    YNCDialog dialog(this, QString::fromUtf8(TrelvanRSRC::kCloseSave));
    dialog.exec();
    return dialog.answer;
}

void Trelvan::askCloseProject()
{
    if (!project()->isUpdate) {
        doClose();
        return;
    }
    switch (askSaveChanges()) {
    case YNCDialog::kYes:
        // Closing after a save that did not happen would lose the work.
        if (doSave())
            doClose();
        break;
    case YNCDialog::kNo:
        doClose();
        break;
    default:
        break;
    }
}

void Trelvan::doClose()
{
    showCard(false);
    resetStatus();
    state.closeProject();
    updateViews();
}

void Trelvan::doQuit()
{
    if (!project() || !project()->isUpdate) {
        exitProgram(0);
        return;
    }
    switch (askSaveChanges()) {
    case YNCDialog::kYes:
        // Quitting after a save that did not happen would lose the work.
        if (doSave())
            exitProgram(0);
        break;
    case YNCDialog::kNo:
        exitProgram(0);
        break;
    default:
        break;
    }
}

void Trelvan::exitProgram(int status)
{
    quitting = true;
    QCoreApplication::exit(status);
}

void Trelvan::closeEvent(QCloseEvent *event)
{
    // The window's close box is Quit: the window goes only with the program.
    if (quitting) {
        event->accept();
        return;
    }
    event->ignore();
    doQuit();
    updateMenus();
}

namespace {

std::optional<QString> runFileDialog(QWidget *owner, const QString &title,
                                     const QString &initialName, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // Project dialogs list projects; others (the AVI movie's) list files with
    // the suggested name's extension.
    const QString suffix = QFileInfo(initialName).suffix();
    if (suffix.isEmpty() || suffix.compare(QStringLiteral("tvl3"), Qt::CaseInsensitive) == 0)
        dialog.setNameFilter(kProjectFilter);
    else
        dialog.setNameFilters({QStringLiteral("%1 files (*.%2)").arg(suffix.toUpper(), suffix),
                               QStringLiteral("All files (*)")});
    dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

std::optional<FileChoice> Trelvan::chooseOpenFile(const QString &title,
                                                  const QString &initialName)
{
    const auto path = runFileDialog(this, title, initialName, QFileDialog::AcceptOpen);
    if (!path)
        return std::nullopt;
    const QFileInfo info(*path);
    return FileChoice{info.absolutePath(), info.fileName()};
}

std::optional<FileChoice> Trelvan::chooseSaveFile(const QString &title,
                                                  const QString &initialName)
{
    const auto path = runFileDialog(this, title, initialName, QFileDialog::AcceptSave);
    if (!path)
        return std::nullopt;
    const QFileInfo info(*path);
    return FileChoice{info.absolutePath(), info.fileName()};
}

} // namespace trelvan
