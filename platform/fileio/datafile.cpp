#include "platform/fileio/datafile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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
    // is taken either way. The buffer is sized once; it grows (and is copied) only for a file that
    // grew after its size was taken, which a byte read past the end shows.
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    bool ok = true;
    for (;;) {
        unsigned char probe;
        const bool full = got == out.size();
        const ssize_t n = full ? read(fd, &probe, 1) : read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (full) {
            if (got + 1 > maxBytes) {
                ok = false;  // grew past the cap while being read
                break;
            }
            out.resize(got + 65536 < maxBytes ? got + 65536 : maxBytes);
            out[got] = probe;
            ++got;
            continue;
        }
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

namespace {
const char* KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Where a path leads once its folder's links are followed: the target itself when it exists, else its
// folder resolved and the last name as given. Empty when the folder cannot be resolved.
std::string Resolved(const char* path)
{
    if (char* full = realpath(path, nullptr)) {
        std::string out = full;
        free(full);
        return out;
    }
    const std::string p = path;
    const size_t slash = p.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    char* full = realpath(dir.c_str(), nullptr);
    if (!full)
        return "";
    std::string out = full;
    free(full);
    return out + (out == "/" ? "" : "/") + name;
}

// The protected file that `st` (the target, when it exists) or `target` (where it leads) is.
const char* ProtectedMatch(const struct stat* st, const std::string& target, const char* const* names, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        struct stat p;
        if (st && stat(names[i], &p) == 0 && p.st_dev == st->st_dev && p.st_ino == st->st_ino)
            return names[i];
        if (!target.empty() && Resolved(names[i]) == target)
            return names[i];
    }
    return nullptr;
}
}  // namespace

int OpenOutputFile(const char* path, const char* const* protectedFiles, size_t protectedCount, std::string& why)
{
    why.clear();
    if (!path || !*path) {
        why = "no file name";
        return -1;
    }
    struct stat st;
    const bool exists = stat(path, &st) == 0;
    struct stat lst;
    if (!exists && lstat(path, &lst) == 0) {
        // A dangling link: creating the file would create its target, wherever that is.
        why = "it is a link to a file that does not exist";
        return -1;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        why = std::string("it is ") + KindOf(st.st_mode) + ", not a regular file";
        return -1;
    }
    if (const char* name = ProtectedMatch(exists ? &st : nullptr, Resolved(path), protectedFiles, protectedCount)) {
        why = std::string("it is the game's own ") + name;
        return -1;
    }
    // Not O_TRUNC: nothing is emptied before the open file itself passed the checks again.
    const int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = errno == ENXIO ? "it is a FIFO, not a regular file" : std::strerror(errno);
        return -1;
    }
    struct stat fst;
    const char* name = nullptr;
    if (fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode) ||
        (name = ProtectedMatch(&fst, "", protectedFiles, protectedCount)) != nullptr) {
        why = name ? std::string("it is the game's own ") + name
                   : std::string("it is ") + KindOf(fst.st_mode) + ", not a regular file";
        close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (ftruncate(fd, 0) != 0 || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        why = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}
