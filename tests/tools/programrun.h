#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trelvan::test {

struct RunResult
{
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args` (an argument list, no shell), its standard output
// and error going through files in `scratch`; waits for it to end.
RunResult runProgram(const std::string &program, std::vector<std::string> args,
                     const std::filesystem::path &scratch);

std::string readText(const std::filesystem::path &path);

} // namespace trelvan::test
