#include "imageio/futils.h"

namespace trelvan {

std::string FUtils::setDefaultSuffix(const std::string &name, const std::string &suffix)
{
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos && dot > 0)
        return name;
    return name + "." + suffix;
}

std::string FUtils::deleteStartSeparator(const std::string &path)
{
    if (!path.empty() && path.front() == kSeparator)
        return path.substr(1);
    return path;
}

} // namespace trelvan
