#pragma once

#include <optional>

class QString;

namespace trelvan {

// Reads the text of a dialog's number field: an optional leading minus sign
// followed by one or more ASCII digits, nothing else (no blanks, no plus
// sign), within the signed 32-bit range. Anything else is not a number.
std::optional<int> parseDecimalInt(const QString &text);

} // namespace trelvan
