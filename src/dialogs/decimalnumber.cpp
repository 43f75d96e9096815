#include "dialogs/decimalnumber.h"

#include <QString>

#include <cstdint>
#include <limits>

namespace trelvan {

std::optional<int> parseDecimalInt(const QString &text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == QLatin1Char('-');
    if (negative)
        i = 1;
    if (i == text.size())
        return std::nullopt;
    // One past the largest magnitude allowed, so that INT_MIN is accepted.
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<int>::min())
                                        : std::int64_t(std::numeric_limits<int>::max());
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > limit)
            return std::nullopt;
    }
    return int(negative ? -value : value);
}

} // namespace trelvan
