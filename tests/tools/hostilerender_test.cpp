// trelvan-render against hostile input: projects arriving through a pipe,
// run as a child process fed by the test.
#include "imageio/datastream.h"
#include "project/workset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace trelvan {
namespace {

struct ChildRun
{
    int status = -1; // exit status, or 128 + signal
    std::string err;
};

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs trelvan-render with `args`, `input` written into its standard input
// through a pipe. Standard output is dropped.
ChildRun runWithPipedInput(std::vector<std::string> args, const std::vector<std::uint8_t> &input)
{
    const std::string program = TRELVAN_BINARY_DIR "/bin/trelvan-render";
    args.insert(args.begin(), program);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    char errTemplate[] = "/tmp/render-err-XXXXXX";
    const int errFd = ::mkstemp(errTemplate);
    int pipeFds[2];
    if (errFd < 0 || ::pipe(pipeFds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[0], 0);
        ::close(pipeFds[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(errFd, 2);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[0]);
    // The reader may stop early; a broken pipe is then no error of the test.
    const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
    std::size_t done = 0;
    while (done < input.size()) {
        const ssize_t n = ::write(pipeFds[1], input.data() + done, input.size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    ::close(pipeFds[1]);
    std::signal(SIGPIPE, oldHandler);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ::close(errFd);
    run.err = slurp(errTemplate);
    ::unlink(errTemplate);
    return run;
}

std::vector<std::uint8_t> projectBytes(const Workset &ws)
{
    VectorSink sink;
    DataOutput out(sink);
    const_cast<Workset &>(ws).write(out);
    out.flush();
    return sink.bytes;
}

void putInt(std::vector<std::uint8_t> &bytes, std::size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(std::uint32_t(value) >> (24 - 8 * i));
}

} // namespace

TEST(HostileRender, ProjectFromAPipeClaimingAHugeImageFailsInOneLine)
{
    Workset ws;
    ws.init(320, 240);
    const std::vector<std::uint8_t> good = projectBytes(ws);
    // The first key frame's image block: 50 header bytes, 4 boundaries of 8,
    // then the record's 28 bytes and 4 points of 8.
    const std::size_t block = 50 + 32 + 28 + 32;
    struct Case { std::int32_t width; std::int32_t height; };
    for (const Case c : {Case{INT32_MAX, INT32_MAX}, Case{INT32_MAX, 65536}}) {
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + std::ptrdiff_t(block));
        bytes.resize(block + 8 + (1 << 16), 0x55);
        putInt(bytes, block, c.width);
        putInt(bytes, block + 4, c.height);
        const ChildRun run = runWithPipedInput({"/dev/stdin", "--info"}, bytes);
        EXPECT_EQ(run.status, 1) << c.width << " x " << c.height << "\n" << run.err;
        EXPECT_EQ(run.err.rfind("trelvan-render: cannot read project /dev/stdin: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // The same project whole through the pipe reads.
    const ChildRun whole = runWithPipedInput({"/dev/stdin", "--info"}, good);
    EXPECT_EQ(whole.status, 0) << whole.err;
}

} // namespace trelvan
