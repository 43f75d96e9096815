#pragma once

#include <string>

namespace trelvan {

// Names in a catalogue are compared as strings of UTF-16 code units, so both
// a file's name and a name read back from a catalogue are brought to that form.

// A file name (UTF-8 bytes as the file system gives them) as the catalogue
// stores it: invalid bytes become U+FFFD exactly as the writer encodes them.
std::u16string catalogName(const std::string &fileName);

// The name upper-cased by the full Unicode rules (so "ß" becomes "SS"); the
// directory list is sorted on this form.
std::u16string upperCased(const std::u16string &name);

} // namespace trelvan
