#pragma once

#include <stdexcept>
#include <string>

namespace trelvan {

// An input/output failure carrying a short text, raised by every reader and
// writer of the core. The command that started the operation reports it.
class IOError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The cause in a failure's text, without the "PATH: " it may start with.
inline std::string causeWithoutPath(const std::string &path, const std::string &message)
{
    if (!path.empty() && message.rfind(path + ": ", 0) == 0)
        return message.substr(path.size() + 2);
    return message;
}

} // namespace trelvan
