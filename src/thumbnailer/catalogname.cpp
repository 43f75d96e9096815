#include "thumbnailer/catalogname.h"

#include "imageio/modifiedutf8.h"

#include <QString>

namespace trelvan {

std::optional<std::u16string> decodeModifiedUtf8(const std::uint8_t *data, std::size_t size)
{
    std::u16string out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        const unsigned b0 = data[i];
        if (b0 >= 0x01 && b0 <= 0x7F) {
            out.push_back(char16_t(b0));
            i += 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            if (i + 1 >= size || (data[i + 1] & 0xC0) != 0x80)
                return std::nullopt;
            out.push_back(char16_t(((b0 & 0x1F) << 6) | (data[i + 1] & 0x3F)));
            i += 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            if (i + 2 >= size || (data[i + 1] & 0xC0) != 0x80 || (data[i + 2] & 0xC0) != 0x80)
                return std::nullopt;
            out.push_back(char16_t(((b0 & 0x0F) << 12) | ((data[i + 1] & 0x3F) << 6)
                                   | (data[i + 2] & 0x3F)));
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::u16string catalogName(const std::string &fileName)
{
    const std::vector<std::uint8_t> bytes = toModifiedUtf8(fileName);
    // The encoder only produces valid modified UTF-8.
    return decodeModifiedUtf8(bytes.data(), bytes.size()).value_or(std::u16string());
}

std::u16string upperCased(const std::u16string &name)
{
    const QString upper = QString::fromUtf16(name.data(), qsizetype(name.size())).toUpper();
    return std::u16string(reinterpret_cast<const char16_t *>(upper.utf16()), std::size_t(upper.size()));
}

} // namespace trelvan
