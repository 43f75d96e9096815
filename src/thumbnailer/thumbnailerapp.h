#pragma once

#include <QString>

#include <functional>
#include <iosfwd>

class QWidget;

namespace trelvan {

// The thumbnailer run as the user starts it without arguments: ask for the
// directory, walk it, show the directory count. The two windows are passed in
// so that a run can be driven without a person at the screen.
struct InteractiveRun
{
    // The chosen directory, or an empty text when the user cancelled.
    std::function<QString(QWidget *owner)> chooseDirectory = chooseDirectoryWithDialog;
    // Shows the closing message and waits for it to be dismissed.
    std::function<void(QWidget *owner, const QString &text)> showDone = showDoneDialog;

    static QString chooseDirectoryWithDialog(QWidget *owner);
    static void showDoneDialog(QWidget *owner, const QString &text);

    // Returns the exit status: 0, also when the user cancelled; 1 when a
    // directory could not be listed or its catalogue not be written.
    int run(QWidget *owner, std::ostream &out, std::ostream &err) const;
};

// The unattended run of `thumbnailer DIRECTORY`: 0, or 1 with a message on
// `err` when the directory does not exist, or when a directory of the tree could
// not be listed or its catalogue not be written (the walk still goes on).
int runUnattended(const std::string &directory, std::ostream &out, std::ostream &err);

} // namespace trelvan
