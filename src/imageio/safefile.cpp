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

} // namespace

AtomicFile::AtomicFile(const std::string &path) : mPath(path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw IOError(path + ": " + std::strerror(EISDIR));
    mMode = targetMode(path);
    std::string templ = path + ".tmp-XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    mFd = ::mkstemp(name.data());
    if (mFd < 0)
        throw IOError(path + ": " + std::strerror(errno));
    mTempName = name.data();
}

AtomicFile::~AtomicFile()
{
    if (mFd >= 0)
        ::close(mFd);
    if (!mTempName.empty())
        ::unlink(mTempName.c_str());
}

void AtomicFile::commit()
{
    if (::fchmod(mFd, mMode) != 0 || ::fsync(mFd) != 0)
        throw IOError(mPath + ": " + std::strerror(errno));
    const int fd = mFd;
    mFd = -1;
    if (::close(fd) != 0)
        throw IOError(mPath + ": " + std::strerror(errno));
    if (::rename(mTempName.c_str(), mPath.c_str()) != 0)
        throw IOError(mPath + ": " + std::strerror(errno));
    mTempName.clear();
}

void writeFileAtomically(const std::string &path, const std::function<void(ByteSink &)> &writer)
{
    AtomicFile file(path);
    FdSink sink(file.fd());
    writer(sink);
    file.commit();
}

} // namespace trelvan
