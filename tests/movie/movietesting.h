#pragma once

#include "dialogtesting.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <string>

namespace trelvan::testing {

// The texts of the error windows opened so far, which are then closed.
QStringList takeErrorWindows();

// Runs `job` while capturing standard output; returns what it wrote.
std::string stdoutOf(const std::function<void()> &job);

// Arranges for the next modal dialog to be handled by `steps` once it shows.
void whenDialogShows(const std::function<void(QDialog &)> &steps);

// The built libtrelvan, and one that is not there.
inline const char *const kBuiltLibrary = TRELVAN_BINARY_DIR "/bin/libtrelvan.so";
inline const char *const kMissingLibrary = "/nonexistent/libtrelvan.so";

} // namespace trelvan::testing
