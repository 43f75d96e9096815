#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelvan {

// Modified UTF-8, the text encoding of the project and catalogue files:
// UTF-16 code units, each encoded in 1 to 3 bytes, NUL as C0 80, characters
// beyond U+FFFF as two encoded surrogates.

// Encodes UTF-8 text; invalid UTF-8 bytes become U+FFFD.
std::vector<std::uint8_t> toModifiedUtf8(const std::string &utf8);

// Decodes to UTF-16 code units as they were encoded (surrogates included);
// nothing when the bytes are not valid modified UTF-8.
std::optional<std::u16string> modifiedUtf8ToUtf16(const std::uint8_t *data, std::size_t size);

// Decodes to UTF-8; nothing when the bytes are not valid modified UTF-8.
// Unpaired surrogates become U+FFFD.
std::optional<std::string> fromModifiedUtf8(const std::uint8_t *data, std::size_t size);

} // namespace trelvan
