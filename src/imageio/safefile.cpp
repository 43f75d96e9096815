#include "imageio/safefile.h"

#include "imageio/filestream.h"
#include "imageio/ioerror.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace trelvan {

namespace {

// The mode a newly created file would get: an existing file keeps its own.
mode_t targetMode(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

class TempFile
{
public:
    explicit TempFile(const std::string &path)
    {
        std::string templ = path + ".tmp-XXXXXX";
        std::vector<char> name(templ.begin(), templ.end());
        name.push_back('\0');
        mFd = ::mkstemp(name.data());
        if (mFd < 0)
            throw IOError(path + ": " + std::strerror(errno));
        mName = name.data();
    }
    ~TempFile()
    {
        if (mFd >= 0)
            ::close(mFd);
        if (!mName.empty())
            ::unlink(mName.c_str());
    }
    int fd() const { return mFd; }

    void commit(const std::string &path, mode_t mode)
    {
        if (::fchmod(mFd, mode) != 0 || ::fsync(mFd) != 0)
            throw IOError(path + ": " + std::strerror(errno));
        const int fd = mFd;
        mFd = -1;
        if (::close(fd) != 0)
            throw IOError(path + ": " + std::strerror(errno));
        if (::rename(mName.c_str(), path.c_str()) != 0)
            throw IOError(path + ": " + std::strerror(errno));
        mName.clear();
    }

private:
    int mFd = -1;
    std::string mName;
};

} // namespace

void writeFileAtomically(const std::string &path, const std::function<void(ByteSink &)> &writer)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw IOError(path + ": " + std::strerror(EISDIR));
    const mode_t mode = targetMode(path);
    TempFile temp(path);
    FdSink sink(temp.fd());
    writer(sink);
    temp.commit(path, mode);
}

} // namespace trelvan
