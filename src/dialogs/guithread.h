#pragma once

#include <functional>

namespace trelvan {

// Runs `job` on the application's event thread and waits until it has run.
// Widgets (and so every dialog) may only be made and shown there; a
// rendering worker asks for its modal dialogs through this:
//
//     bool ok = false;
//     int delay = 0;
//     callOnGuiThread([&] {
//         GifAnimDialog dialog(owner);
//         dialog.exec();
//         ok = dialog.answer;
//         delay = dialog.frameDelay;
//     });
//
// On the event thread itself the job runs at once. The event thread must not
// be waiting for the calling thread, or both would wait forever.
void callOnGuiThread(const std::function<void()> &job);

} // namespace trelvan
