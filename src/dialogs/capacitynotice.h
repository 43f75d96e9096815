#pragma once

#include <QString>

class QWidget;

namespace trelvan {

// The project limits that an editing command can run into.
enum class Capacity { KeyFrames, Points, Boundaries };

// Why an insertion was refused, e.g. "No room for another key frame:\n
// a project holds at most 128 key frames.".
QString capacityMessage(Capacity what);

// Tells the user, in a modal information dialog (OkDialog) on `owner`, that
// a key frame, point or boundary was not added because the project is full.
// Returns when the user has pressed OK.
void showCapacityNotice(QWidget *owner, Capacity what);

} // namespace trelvan
