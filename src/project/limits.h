#pragma once

namespace trelvan {

// Version text of the project file and the model's capacities. The editor's
// texts and layout constants extend the same table at the GUI level
// (dialogs/trelvanrsrc.h).
namespace TrelvanRSRC {

inline constexpr const char *version = "3.00";
inline constexpr int kMaxBound = 1024;
inline constexpr int kMaxKFrame = 128;
inline constexpr int kMaxpoint = 1024;

} // namespace TrelvanRSRC

// Largest output width or height the system accepts: one frame at this size
// already takes a gigabyte, and the renderer holds several.
inline constexpr int kMaxOutputSide = 16384;

} // namespace trelvan
