/*
 * Records a game's inputs as a stream of tagged samples and feeds them back in place of the real
 * clock, keys and unlock flags. StartSession opens the replay and the recording named in the
 * environment; after that the clock, key and unlock calls each take a sample from the reader when
 * replaying, and pass the value in use to the writer. Samples are matched by order alone, so a
 * replay must make these calls in the recorded order, or the program exits. EndSession closes the
 * file, after which SessionRecordingLoss tells what did not reach it.
 */
#include "core/replay.h"

#include <allegro.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/datafiles.h"
#include "platform/fileio/datafile.h"

namespace {
// Magic, 16-bit version and 32-bit seed, both numbers stored low byte first.
constexpr size_t kHeaderBytes = 8 + 2 + 4;
// Far beyond any real game (an hour at 5000 frames per second is about 100 MB).
constexpr size_t kMaxRecordingBytes = 256u << 20;
// Samples are written in blocks of this size at most, and at least once a second of game clock.
constexpr size_t kFlushBytes = 64 * 1024;

RECORDINGWRITER writer;
RECORDINGREADER reader;
// The reader keeps a pointer into these bytes, so they must not change while a replay runs.
std::vector<uint8_t> replayBytes;
bool replaying = false;
uint64_t flips = 0;

// An empty reason means the samples simply ran out. The writer is closed here because exit never
// returns to EndSession, and its pending samples would be lost.
[[noreturn]] void ReplayEnded(const std::string& why)
{
    std::fprintf(stderr, "pebbleknot: the recording ended before the game did%s%s\n",
                 why.empty() ? "" : ": ", why.c_str());
    if (!writer.Close())
        std::fprintf(stderr, "pebbleknot: %s\n", writer.LossReport().c_str());
    std::exit(kReplayEndedExitCode);
}
}  // namespace

bool RECORDINGREADER::Open(const uint8_t* bytes, size_t n, std::string& error)
{
    data = bytes;
    size = n;
    // Until the header passes, the position stays at the end, so a refused recording yields no
    // samples.
    pos = size;
    clock = 0;
    if (n < kHeaderBytes) {
        error = "too short to be a recording";
        return false;
    }
    if (std::memcmp(bytes, kRecordingMagic, sizeof kRecordingMagic) != 0) {
        error = "not a recording (wrong magic)";
        return false;
    }
    const unsigned version = bytes[8] | bytes[9] << 8;
    if (version != kRecordingVersion) {
        error = "recording format version " + std::to_string(version) + " is not supported (this game reads " +
                std::to_string(kRecordingVersion) + ")";
        return false;
    }
    seed = uint32_t(bytes[10]) | uint32_t(bytes[11]) << 8 | uint32_t(bytes[12]) << 16 | uint32_t(bytes[13]) << 24;
    pos = kHeaderBytes;
    return true;
}

// False with error untouched means the recording is used up; false with error set means a bad
// sample. A bad one also moves pos to the end, so no later read resumes in the middle of it. The
// key and unlock readers follow the same rule.
bool RECORDINGREADER::NextClock(uint32_t& out, std::string& error)
{
    if (pos >= size)
        return false;
    if (data[pos] != 'C') {
        error = "expected a clock sample at byte " + std::to_string(pos);
        pos = size;
        return false;
    }
    uint64_t delta = 0;
    size_t p = pos + 1;
    // Seven bits a byte, lowest first, the top bit set when more follow: bytes AC 02 give 44 + (2
    // << 7) = 300. Five bytes can carry 35 bits, hence the range check after the loop.
    for (int shift = 0;; shift += 7) {
        if (p >= size || shift > 28) {
            error = p >= size ? "a clock sample is cut off" : "a clock sample is too long at byte " + std::to_string(pos);
            pos = size;
            return false;
        }
        const uint8_t b = data[p++];
        delta |= uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
    }
    if (delta > 0xffffffffu) {
        error = "a clock sample is out of range at byte " + std::to_string(pos);
        pos = size;
        return false;
    }
    pos = p;
    clock += static_cast<uint32_t>(delta);  // the 32-bit clock wraps as the real one does
    out = clock;
    return true;
}

bool RECORDINGREADER::NextKeys(uint16_t& out, std::string& error)
{
    if (pos >= size)
        return false;
    if (data[pos] != 'K' || pos + 3 > size) {
        error = data[pos] != 'K' ? "expected a key sample at byte " + std::to_string(pos) : "a key sample is cut off";
        pos = size;
        return false;
    }
    out = static_cast<uint16_t>(data[pos + 1] | data[pos + 2] << 8);
    if (out >> kRecordedKeys) {
        error = "a key sample names unknown keys at byte " + std::to_string(pos);
        pos = size;
        return false;
    }
    pos += 3;
    return true;
}

bool RECORDINGREADER::NextUnlocks(uint8_t& out, std::string& error)
{
    if (pos >= size)
        return false;
    if (data[pos] != 'U' || pos + 2 > size || data[pos + 1] > 3) {
        error = data[pos] != 'U' ? "expected the unlock flags at byte " + std::to_string(pos)
                                 : "the unlock flags are cut off or unknown";
        pos = size;
        return false;
    }
    out = data[pos + 1];
    pos += 2;
    return true;
}

// The save and the data files in the game's folder: a recording never overwrites one of them.
const std::vector<const char*> kGameFiles = [] {
    std::vector<const char*> files{"save.dat"};
    files.insert(files.end(), std::begin(kGameDataFiles), std::end(kGameDataFiles));
    return files;
}();

int OpenGameOutputFile(const char* target, std::string& why)
{
    return OpenOutputFile(target, kGameFiles.data(), kGameFiles.size(), why);
}

ssize_t (*RECORDINGWRITER::writeCall)(int, const void*, size_t) = ::write;

bool RECORDINGWRITER::Open(const char* target, uint32_t seed, std::string& why)
{
    Close();
    fd = OpenGameOutputFile(target, why);
    if (fd < 0)
        return false;
    path = target;
    pending.clear();
    pending.reserve(kFlushBytes);
    clockEnds.clear();
    written = produced = 0;
    failure = 0;
    lastClock = lastFlush = keptClock = 0;
    uint8_t header[kHeaderBytes];
    std::memcpy(header, kRecordingMagic, sizeof kRecordingMagic);
    header[8] = kRecordingVersion & 0xff;
    header[9] = kRecordingVersion >> 8;
    for (int i = 0; i < 4; ++i)
        header[10 + i] = (seed >> (8 * i)) & 0xff;
    Put(header, sizeof header);
    // Written at once, so a game cut short early still leaves a header. A failed write does not
    // make Open fail; it shows up in LossReport.
    Flush();
    return true;
}

void RECORDINGWRITER::Put(const uint8_t* bytes, size_t n, bool clockSample)
{
    // Counted even after a failure, so that LossReport can set the full length against what was
    // written.
    produced += n;
    if (failure)
        return;  // the file stopped growing at the first failure; the game goes on
    pending.insert(pending.end(), bytes, bytes + n);
    // The offset is relative to pending, which is why Flush empties both lists together.
    if (clockSample)
        clockEnds.emplace_back(pending.size(), lastClock);
    if (pending.size() >= kFlushBytes)
        Flush();
}

// Carries on after short or interrupted writes. The first real error, or a write of zero bytes,
// sets failure and ends all writing to this file. If clock samples end at offsets 4 and 9 and only
// 7 bytes get out, keptClock takes the first sample's clock.
void RECORDINGWRITER::Flush()
{
    size_t done = 0;
    while (!failure && done < pending.size()) {
        const ssize_t n = writeCall(fd, pending.data() + done, pending.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failure = n < 0 ? errno : ENOSPC;
        else
            done += static_cast<size_t>(n);
    }
    written += done;
    // The game is kept whole up to the last clock sample that was written out entirely.
    for (const auto& [end, clock] : clockEnds)
        if (end <= done)
            keptClock = clock;
    pending.clear();
    clockEnds.clear();
}

void RECORDINGWRITER::Clock(uint32_t clock)
{
    if (fd < 0)
        return;
    // Room for the tag and the five seven-bit groups a 32-bit delta can need.
    uint8_t event[6];
    size_t n = 0;
    event[n++] = 'C';
    uint32_t delta = clock - lastClock;  // modulo 2^32, as the clock itself
    // The test comes last so that a delta of 0 still writes one byte, which the reader expects
    // after the tag.
    do {
        event[n++] = static_cast<uint8_t>((delta & 0x7f) | (delta >= 0x80 ? 0x80 : 0));
        delta >>= 7;
    } while (delta);
    // Set before Put, which stores it beside the sample's end offset.
    lastClock = clock;
    Put(event, n, true);
    // Limits what an abrupt end can lose to about the last second of game clock.
    if (clock - lastFlush >= 1000) {
        Flush();
        lastFlush = clock;
    }
}

void RECORDINGWRITER::Keys(uint16_t keys)
{
    if (fd < 0)
        return;
    const uint8_t event[3] = {'K', static_cast<uint8_t>(keys & 0xff), static_cast<uint8_t>(keys >> 8)};
    Put(event, sizeof event);
}

void RECORDINGWRITER::Unlocks(uint8_t flags)
{
    if (fd < 0)
        return;
    const uint8_t event[2] = {'U', flags};
    Put(event, sizeof event);
}

bool RECORDINGWRITER::Close()
{
    // With no file open this only repeats the stored outcome, so closing twice is fine.
    if (fd < 0)
        return !failure;
    Flush();
    if (close(fd) != 0 && !failure)
        failure = errno;  // a network or quota file system may report a lost write only here
    fd = -1;
    return !failure;
}

std::string RECORDINGWRITER::LossReport() const
{
    if (!failure)
        return "";
    char line[160];
    std::snprintf(line, sizeof line, "%llu of its %llu bytes were written (the game's first %.1f s)",
                  static_cast<unsigned long long>(written), static_cast<unsigned long long>(produced),
                  keptClock / 1000.0);
    return "the recording " + path + " is incomplete: " + line + ": " + std::strerror(failure);
}

bool StartReplayFromFile(const char* path, std::string& error)
{
    if (!ReadDataFile(path, kMaxRecordingBytes, replayBytes)) {
        error = std::string("cannot read the recording ") + path + " (missing, not a regular file or too large)";
        return false;
    }
    if (!reader.Open(replayBytes.data(), replayBytes.size(), error))
        return false;
    replaying = true;
    return true;
}

bool StartRecordingToFile(const char* path, uint32_t seed) { return writer.Open(path, seed); }

uint32_t StartSession(uint32_t timeSeed)
{
    // A replay already started through StartReplayFromFile supplies the seed here; one named in
    // the environment then takes its place.
    uint32_t seed = replaying ? reader.Seed() : timeSeed;
    if (const char* replay = std::getenv("PEBBLEKNOT_REPLAY"); replay && *replay) {
        std::string error;
        if (!StartReplayFromFile(replay, error)) {
            std::fprintf(stderr, "pebbleknot: %s: %s\n", replay, error.c_str());
            std::exit(kBadRecordingExitCode);
        }
        seed = reader.Seed();
    }
    if (const char* record = std::getenv("PEBBLEKNOT_RECORD"); record && *record) {
        std::string why;
        // Gets the replay's seed when there is one, so a recording made during a replay starts
        // from the same random numbers.
        if (!writer.Open(record, seed, why)) {
            std::fprintf(stderr, "pebbleknot: cannot write the recording %s: %s\n", record, why.c_str());
            std::exit(kBadRecordingExitCode);
        }
    }
    return seed;
}

void EndSession()
{
    writer.Close();
    replaying = false;
}

std::string SessionRecordingLoss() { return writer.LossReport(); }

bool Replaying() { return replaying; }

bool Recording() { return writer.IsOpen(); }

void SessionKeys()
{
    // Bit i stands for buttonKeyCodes[i]: Space (0) and Up (7) held give 1 + 128 = 129.
    // UpdateInput calls this between polling and sampling, so the buttons see the replayed keys. A
    // replay also writes the zeros, so a key really held down does not leak in.
    uint16_t keys = 0;
    if (replaying) {
        std::string error;
        if (!reader.NextKeys(keys, error))
            ReplayEnded(error);
        for (int i = 0; i < kRecordedKeys; ++i)
            key[buttonKeyCodes[i]] = (keys >> i) & 1 ? 1 : 0;
    } else {
        for (int i = 0; i < kRecordedKeys; ++i)
            if (key[buttonKeyCodes[i]])
                keys |= 1u << i;
    }
    writer.Keys(keys);
}

uint64_t SessionFlips() { return flips; }

uint32_t SessionClock(uint32_t clock)
{
    // Counts every call, replaying or not, so the totals of a game and its replay can be compared.
    ++flips;
    if (replaying) {
        std::string error;
        if (!reader.NextClock(clock, error))
            ReplayEnded(error);
    }
    writer.Clock(clock);
    return clock;
}

uint8_t SessionUnlocks(uint8_t flags)
{
    // The recorded flags replace the caller's, so a replay does not depend on the save file
    // present.
    if (replaying) {
        std::string error;
        if (!reader.NextUnlocks(flags, error))
            ReplayEnded(error);
    }
    writer.Unlocks(flags);
    return flags;
}
