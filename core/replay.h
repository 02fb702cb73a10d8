// Recording and replaying a game. The game's course depends on three inputs only: the seed given to
// srand, the clock value each flip reads and the key states each button sample reads. A recording holds
// exactly those, so any game replays bit for bit: PEBBLEKNOT_RECORD=file writes one as the game goes,
// PEBBLEKNOT_REPLAY=file plays one instead of the timer and the keyboard.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "core/keys.h"

// A recorded key sample holds the buttons' keys, one bit each in the order of their table.
constexpr int kRecordedKeys = kButtonKeys;
constexpr const int* recordedKeyCodes = buttonKeyCodes;

// Recording format, little-endian: "PKNOTREC", u16 version, u32 seed, then one event per sample:
// 'C' and the clock's advance since the previous clock sample as an unsigned LEB128 number (at most
// five bytes), 'K' and a u16 of key states, or 'U' and a byte of the unlock flags read from the save
// at start-up (bit 0 Mario, bit 1 Spin), the one other thing a game's course depends on.
constexpr char kRecordingMagic[8] = {'P', 'K', 'N', 'O', 'T', 'R', 'E', 'C'};
constexpr uint16_t kRecordingVersion = 1;
// A replay that ends before the game does exits with this code (0 is a normal end, 1 a failed start).
constexpr int kReplayEndedExitCode = 3;
// A recording that cannot be read at all, or a recording target refused at start-up, exits with this
// code.
constexpr int kBadRecordingExitCode = 4;
// A game whose recording could not be fully written exits with this code once it ended.
constexpr int kRecordingLostExitCode = 5;

// Reads a recording in memory. Every malformed input is refused with a message, never a crash.
class RECORDINGREADER {
public:
    // False with `error` set when the header is missing, has the wrong magic or an unknown version.
    bool Open(const uint8_t* data, size_t size, std::string& error);
    uint32_t Seed() const { return seed; }
    // The next sample of each kind; false at the end of the data or on a malformed event (`error`
    // then says which), after which the reader stays at the end.
    bool NextClock(uint32_t& clock, std::string& error);
    bool NextKeys(uint16_t& keys, std::string& error);
    bool NextUnlocks(uint8_t& flags, std::string& error);
    size_t Offset() const { return pos; }

private:
    const uint8_t* data = nullptr;
    size_t size = 0, pos = 0;
    uint32_t seed = 0, clock = 0;
};

// Appends samples to a recording file; flushed whenever a second of game clock has passed, so a crash
// or a kill keeps everything up to the last second. A write that fails (a full disk) never stops the
// game: the recording stops growing, and Close and LossReport say how much of it was kept and why.
class RECORDINGWRITER {
public:
    ~RECORDINGWRITER() { Close(); }
    // Refuses a target that is not a regular file or a new one, or that is the save or a data file
    // of the game (`why` says which); nothing is emptied then.
    bool Open(const char* path, uint32_t seed, std::string& why);
    bool Open(const char* path, uint32_t seed)
    {
        std::string why;
        return Open(path, seed, why);
    }
    void Clock(uint32_t clock);
    void Keys(uint16_t keys);
    void Unlocks(uint8_t flags);
    // Writes what is left and closes the file; false when any write, flush or close failed.
    bool Close();
    bool IsOpen() const { return fd >= 0; }
    bool Failed() const { return failure != 0; }
    // After a failure: what was lost, how much was kept and why ("No space left on device").
    std::string LossReport() const;
    // The file descriptor's write, so a test can make it fail as a full disk does.
    static ssize_t (*writeCall)(int fd, const void* data, size_t size);

private:
    void Put(const uint8_t* bytes, size_t n, bool clockSample = false);
    void Flush();

    int fd = -1;
    std::string path;
    std::vector<uint8_t> pending;
    std::vector<std::pair<size_t, uint32_t>> clockEnds;  // where in `pending` each clock sample ends
    uint64_t written = 0, produced = 0;
    int failure = 0;  // the errno of the first failed write or close
    uint32_t lastClock = 0, lastFlush = 0, keptClock = 0;
};

// Opens a file that a recorded game writes (the recording, a picture of a replay) as RECORDINGWRITER
// does: a regular file or a new one, never the save or a data file; -1 with `why` set when refused.
int OpenGameOutputFile(const char* path, std::string& why);

// Starts the session from the environment: nothing, recording, replaying, or both (a replay recorded
// again). Returns the seed to give srand: `timeSeed` unless a replay says otherwise. A recording that
// cannot be read or written ends the program with a message and kBadRecordingExitCode.
uint32_t StartSession(uint32_t timeSeed);
// Starts a replay from a file (the headless replay tool); false with a message in `error`.
bool StartReplayFromFile(const char* path, std::string& error);
// Starts recording to a file (a headless game a test records); false when it cannot be written.
bool StartRecordingToFile(const char* path, uint32_t seed);
// Ends the session; a recording is written out and closed.
void EndSession();
// After EndSession: empty when the recording (if any) was written whole, else what was lost and why.
std::string SessionRecordingLoss();
bool Replaying();
bool Recording();

// Called by the button sampling and the flip's clock reading: record what they read, or, when
// replaying, put the recorded value in its place.
void SessionKeys();
uint32_t SessionClock(uint32_t clock);
// Called once the save is read: records the unlock flags, or returns the recorded ones to use instead.
uint8_t SessionUnlocks(uint8_t loaded);
// Flips seen since the program started (one clock sample per flip).
uint64_t SessionFlips();
