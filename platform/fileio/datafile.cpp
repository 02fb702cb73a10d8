#include "platform/fileio/datafile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int OpenDataFile(const char* path)
{
    if (!path)
        return -1;
    // O_NONBLOCK keeps open() from waiting for a writer on a FIFO; O_NOCTTY keeps a terminal device
    // from becoming ours. Neither matters for the regular files that pass the check below.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool ReadDataFile(const char* path, size_t maxBytes, std::vector<unsigned char>& out)
{
    out.clear();
    const int fd = OpenDataFile(path);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        close(fd);
        return false;
    }
    // The size is only a hint: the file may shrink or grow while it is read, and nothing past the cap
    // is taken either way.
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    bool ok = true;
    for (;;) {
        if (got == out.size()) {
            if (got > maxBytes) {
                ok = false;  // grew past the cap while being read
                break;
            }
            // Room for one byte past the cap shows whether the file grew beyond it.
            out.resize(got + 65536 < maxBytes + 1 ? got + 65536 : maxBytes + 1);
        }
        const ssize_t n = read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got > maxBytes)
        ok = false;
    close(fd);
    if (!ok) {
        out.clear();
        return false;
    }
    out.resize(got);
    return true;
}

bool ReadDataFileStart(const char* path, size_t maxBytes, std::vector<unsigned char>& out)
{
    out.clear();
    const int fd = OpenDataFile(path);
    if (fd < 0)
        return false;
    out.resize(maxBytes);
    size_t got = 0;
    bool ok = true;
    while (got < maxBytes) {
        const ssize_t n = read(fd, out.data() + got, maxBytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    out.resize(ok ? got : 0);
    return ok;
}
