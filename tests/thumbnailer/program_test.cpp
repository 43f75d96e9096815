#include "testfiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

using namespace trelvan::testing;

namespace {

// Runs the thumbnailer program with one argument, output into files.
int runThumbnailer(const std::string &argument, const std::string &outPath,
                   const std::string &errPath)
{
    const std::string program = std::string(TRELVAN_BINARY_DIR) + "/bin/thumbnailer";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char *> argv = {const_cast<char *>(program.c_str()),
                                const_cast<char *>(argument.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readText(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(ThumbnailerProgram, WalksTheGivenDirectoryWithoutWindows)
{
    TempDir dir;
    makeDir(dir / "tree");
    writeJpeg(dir / "tree/a.jpg", 20, 20, 0xFF0000FFu);
    EXPECT_EQ(runThumbnailer(dir / "tree", dir / "out", dir / "err"), 0);
    const std::string out = readText(dir / "out");
    EXPECT_EQ(out, "Start create thumbnail. Please wait a few minutes.\n\nDIR = " + (dir / "tree")
                       + "\nImage count = 0\nImage count = 1\nThumbnail was saved to "
                       + (dir / "tree") + "\nComplete create files.\nDirectory count = 1\n");
    EXPECT_TRUE(exists(dir / "tree/_Thumb.dat"));
}

TEST(ThumbnailerProgram, MissingDirectoryFailsWithStatusOne)
{
    TempDir dir;
    EXPECT_EQ(runThumbnailer(dir / "nothing-here", dir / "out", dir / "err"), 1);
    EXPECT_EQ(readText(dir / "out"), "");
    EXPECT_EQ(readText(dir / "err"), "[ERROR] directory not found: " + (dir / "nothing-here") + "\n");
}
