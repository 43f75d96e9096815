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

} // namespace trelvan
