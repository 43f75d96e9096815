#include "movie/avioptions.h"

#include "dialogs/trelvanrsrc.h"

#include <cctype>

namespace trelvan {

const char *const kAviCompressorLabels[kAviCompressorCount] = {
    TrelvanRSRC::kMSVC, TrelvanRSRC::kMRLE, TrelvanRSRC::kJPEG, TrelvanRSRC::kCVID,
    TrelvanRSRC::kYUV9, TrelvanRSRC::kRT21, TrelvanRSRC::kIV32};

namespace {

// Lower case letters and digits only.
std::string squeezed(const std::string &text)
{
    std::string out;
    for (unsigned char c : text)
        if (std::isalnum(c))
            out += char(std::tolower(c));
    return out;
}

} // namespace

std::optional<int> aviCompressorOfName(const std::string &text)
{
    if (text.size() == 1 && text[0] >= '0' && text[0] < '0' + kAviCompressorCount)
        return text[0] - '0';
    const std::string wanted = squeezed(text);
    for (int i = 0; i < kAviCompressorCount; ++i)
        if (!wanted.empty() && squeezed(kAviCompressorLabels[i]) == wanted)
            return i;
    return std::nullopt;
}

} // namespace trelvan
