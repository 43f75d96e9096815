#pragma once

#include <exception>

namespace trelvan {

// The native library or one of its functions cannot be bound: writes
// "[ERROR] Link error" to standard output, the cause to the error output, and
// opens the error window "trelvan.dll not found!".
void reportLinkError(const std::exception &cause);

} // namespace trelvan
