#pragma once

#include <QString>

namespace trelvan {

// Where the Help command finds help.html: the current directory first, then
// beside the program (the build tree and a plain copy), then the installed
// documentation folder relative to the program (PREFIX/bin ->
// PREFIX/share/doc/trelvan), so that an installed editor started from any
// directory finds it. Answers the first file that exists, or an empty string.
QString findHelpFile(const QString &currentDirectory, const QString &programDirectory);

} // namespace trelvan
