#pragma once

#include <string>

namespace trelvan {

// File-name rules of the save dialogues.
struct FUtils
{
    static constexpr char kSeparator = '/';

    // A name whose first "." stands after its first character is kept as typed;
    // any other name gets "." and the suffix appended:
    // "a" -> "a.jpg", "a.bmp" -> "a.bmp", ".a.b" -> ".a.b.jpg", "" -> ".jpg".
    static std::string setDefaultSuffix(const std::string &name, const std::string &suffix);

    // The path without one leading separator, if it has one.
    static std::string deleteStartSeparator(const std::string &path);
};

} // namespace trelvan
