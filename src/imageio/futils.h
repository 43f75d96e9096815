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

// Project files: "tvl3" is added to a name without one (setDefaultSuffix),
// and a name ending in ".tvl3" in any case is one.
inline constexpr const char *kProjectSuffix = "tvl3";
bool hasProjectSuffix(const std::string &name);

// The part of a file name before its first full stop when that full stop
// comes after the first character, else the whole name (clip.jpg -> clip,
// x.y.jpg -> x, .hidden.jpg stays whole).
std::string getPrefix(const std::string &fileName);

// The last component of a path (the file's own name).
std::string fileNameOf(const std::string &path);
// The directory part of `path` with its trailing '/', or empty for a bare name.
std::string directoryOf(const std::string &path);

// Paths are byte strings as the file system takes them.
// The absolute, lexically normalised form of `path`, without trailing
// separators ("/" stays "/").
std::string absoluteDirectory(const std::string &path);
// The parent of an absolute path; empty for "/".
std::string parentDirectory(const std::string &directory);
// `directory` joined with `name` by one separator.
std::string childPath(const std::string &directory, const std::string &name);
bool isDirectory(const std::string &path);
// Exists (following links) and is a regular file.
bool isRegularFile(const std::string &path);
// True when `name` ends with `suffix` (upper-case ASCII) once its ASCII
// letters are upper-cased.
bool endsWithAsciiUpper(const std::string &name, const char *suffix);

} // namespace trelvan
