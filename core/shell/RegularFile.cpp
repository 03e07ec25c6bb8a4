#include "shell/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shell/Encoding.h"

namespace qzd {

namespace {

// Closes the descriptor on every way out.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& data, std::string& err) {
    data.clear();
    err.clear();
    // O_NONBLOCK: opening a FIFO without a writer must not wait; the mode is checked right after.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        err = "对不起，无法打开文件 " + QuoteForMessage(path) + "！";
        return false;
    }
    FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        err = "对不起，无法读取文件 " + QuoteForMessage(path) + "！";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        err = "对不起，" + QuoteForMessage(path) + " 不是普通文件，不能读取！";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        err = "对不起，文件 " + QuoteForMessage(path) + " 超过 " + std::to_string(maxBytes) + " 字节，不是有效的文件！";
        return false;
    }
    data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            data.clear();
            err = "对不起，无法读取文件 " + QuoteForMessage(path) + "！";
            return false;
        }
        if (n == 0) break;
        // The file may grow while it is read; the cap holds for what is read, too.
        if (data.size() + static_cast<size_t>(n) > maxBytes) {
            data.clear();
            err = "对不起，文件 " + QuoteForMessage(path) + " 超过 " + std::to_string(maxBytes) + " 字节，不是有效的文件！";
            return false;
        }
        data.append(buf, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace qzd
