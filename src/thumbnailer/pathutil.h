#pragma once

#include <string>

namespace trelvan {

// Path helpers of the directory walk; paths are byte strings as the file
// system takes them.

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
