#include "frontend/unlocks.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/unlocks_io.h"
#include "platform/fileio/datafile.h"

bool UnlockedMario = false;
bool UnlockedSpin = false;

namespace {
bool keepSavedUnlocks = false;
}

namespace {
int SystemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
}  // namespace

const UnlocksFileOps unlocksSystemFileOps = {SystemOpen, ::write, ::fsync, ::rename};
UnlocksFileOps unlocksFileOps = unlocksSystemFileOps;

namespace {
// The start of the save file, which is all the reading ever needs.
constexpr size_t kSaveReadBytes = 64 * 1024;

struct Cursor {
    const unsigned char* next;
    const unsigned char* end;
    int Get() { return next < end ? *next++ : EOF; }
    void Unget() { --next; }
};

// One flag as the save file holds it: white space, then a signed decimal integer. Only 0 and 1 are
// flags; anything else (another number, a word, the end of the file) ends the reading.
bool ReadFlag(Cursor& in, bool& flag)
{
    int c;
    do {
        c = in.Get();
    } while (c != EOF && isspace(c));
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = in.Get();
    }
    if (c == EOF || !isdigit(c))
        return false;
    long value = 0;
    for (; c != EOF && isdigit(c); c = in.Get())
        if (value < 10)  // anything past two digits is already not a flag
            value = value * 10 + (c - '0');
    if (c != EOF)
        in.Unget();
    if (negative)
        value = -value;
    if (value != 0 && value != 1)
        return false;
    flag = value == 1;
    return true;
}

// The save may be replaced only where it is ours to write: no file yet, or a plain file we own that
// is not write-protected. A read-only save, a link (whose target is not ours to overwrite either) or
// anything else by that name stays as it is. `mode` gets the permissions the new file keeps.
bool MayReplace(const char* filename, bool& exists, mode_t& mode)
{
    struct stat st;
    if (lstat(filename, &st) != 0) {
        exists = false;
        return errno == ENOENT;
    }
    exists = true;
    mode = st.st_mode & 0777;
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & S_IWUSR) &&
           access(filename, W_OK) == 0;
}

// Temporary saves left behind by a write killed before its rename ("save.dat.tmp<pid>"): removed
// unless the process that made one still runs (it may be renaming it this moment).
void RemoveStaleTemporaries(const std::string& filename)
{
    const size_t slash = filename.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : filename.substr(0, slash));
    const std::string prefix = (slash == std::string::npos ? filename : filename.substr(slash + 1)) + ".tmp";
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.size() - prefix.size() > 9 ||
            name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name.substr(prefix.size())));
        const bool running = pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH);
        if (pid != getpid() && running)
            continue;
        const std::string path = dir + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            unlink(path.c_str());
    }
    closedir(d);
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = unlocksFileOps.write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

void LoadUnlocks(const char* filename)
{
    // Read without blocking and only from a regular file: a FIFO or a device named save.dat counts
    // as a save that cannot be opened.
    std::vector<unsigned char> bytes;
    if (!filename || !ReadDataFileStart(filename, kSaveReadBytes, bytes)) {
        UnlockedMario = false;
        UnlockedSpin = false;
        return;
    }
    Cursor in{bytes.data(), bytes.data() + bytes.size()};
    if (ReadFlag(in, UnlockedMario))
        ReadFlag(in, UnlockedSpin);
}

// The new contents go to a temporary file beside the save, which is synced and then renamed over it,
// so a crash, a power cut or a full disk leaves either the old save or the new one, never a torn one.
// The new file keeps the old one's permissions.
void WriteUnlocks(const char* filename)
{
    bool exists = false;
    mode_t mode = 0;
    if (!filename || !MayReplace(filename, exists, mode))
        return;
    bool mario = UnlockedMario, spin = UnlockedSpin;
    if (keepSavedUnlocks && exists) {
        std::vector<unsigned char> bytes;
        bool savedMario = false, savedSpin = false;
        if (ReadDataFileStart(filename, kSaveReadBytes, bytes)) {
            Cursor in{bytes.data(), bytes.data() + bytes.size()};
            if (ReadFlag(in, savedMario))
                ReadFlag(in, savedSpin);
        }
        mario = mario || savedMario;
        spin = spin || savedSpin;
    }
    const char data[3] = {mario ? '1' : '0', ' ', spin ? '1' : '0'};
    RemoveStaleTemporaries(filename);
    const std::string temp = std::string(filename) + ".tmp" + std::to_string(getpid());
    const int fd = unlocksFileOps.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    bool ok = WriteAll(fd, data, sizeof data) && (!exists || fchmod(fd, mode) == 0) &&
              unlocksFileOps.fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || unlocksFileOps.rename(temp.c_str(), filename) != 0) {
        unlink(temp.c_str());
        return;
    }
    // Make the rename itself durable.
    std::string dir = filename;
    size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : dir.substr(0, slash));
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        close(dfd);
    }
}

void KeepSavedUnlocks(bool keep) { keepSavedUnlocks = keep; }

void ChangeUnlock(bool mario, bool spin)
{
    UnlockedMario = mario;
    UnlockedSpin = spin;
}

bool GetMarioUnlocked() { return UnlockedMario; }
bool GetSpinUnlocked() { return UnlockedSpin; }
