// Shared pieces of the sound tests: the real mixer on SDL's dummy driver (real time, no sound card),
// a capture of everything it mixed, and fixture files made the way the game's own are (WAV written
// here, MP3 encoded by lame, songs written by songtool).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/fsound_test.h"

namespace soundtest {

constexpr int kRate = 32000;

inline std::string GameFile(const std::string& name) { return std::string(PK_GAME_DIR) + "/" + name; }

// A fresh folder for one test's files, removed with every other one when the test program ends.
inline std::string TempDir()
{
    struct Made {
        std::vector<std::filesystem::path> dirs;
        ~Made()
        {
            std::error_code ignored;
            for (const auto& d : dirs)
                std::filesystem::remove_all(d, ignored);
        }
    };
    static Made made;
    static int counter = 0;
    const std::filesystem::path dir = std::filesystem::current_path() /
        ("sound-tmp-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    if (!std::filesystem::create_directories(dir, error))
        ADD_FAILURE() << "cannot make " << dir << ": " << error.message();
    made.dirs.push_back(dir);
    return dir.string();
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return bytes;
}

enum class Signal { Tone, Noise };

// 16-bit PCM WAV: a 1000 Hz tone at half scale, or white noise at 0.3 of full scale.
inline void WriteWav(const std::string& path, int rate, int channels, double seconds, Signal signal)
{
    size_t frames = size_t(seconds * rate);
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    uint32_t bytes = uint32_t(frames * channels * 2);
    for (char c : std::string("RIFF")) b.push_back(uint8_t(c));
    u32(36 + bytes);
    for (char c : std::string("WAVEfmt ")) b.push_back(uint8_t(c));
    u32(16); u16(1); u16(uint16_t(channels)); u32(uint32_t(rate)); u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2)); u16(16);
    for (char c : std::string("data")) b.push_back(uint8_t(c));
    u32(bytes);
    uint32_t seed = 12345;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            double v;
            if (signal == Signal::Tone) {
                v = 0.5 * std::sin(2 * M_PI * 1000.0 * double(i) / rate);
            } else {
                seed = seed * 1664525u + 1013904223u;
                v = 0.3 * (double(seed >> 8) / double(1 << 24) * 2 - 1);
            }
            u16(uint16_t(int16_t(std::lround(v * 32767))));
        }
    WriteFile(path, b);
}

// An MP3 encoded by lame at the given rate (kHz as lame spells it) from a WAV written above.
inline std::string MakeMp3(const std::string& dir, const std::string& name, int rate, int channels,
                           double seconds, Signal signal)
{
    std::string wav = dir + "/" + name + ".wav", mp3 = dir + "/" + name + ".mp3";
    WriteWav(wav, rate, channels, seconds, signal);
    char resample[16];
    std::snprintf(resample, sizeof resample, "%g", rate / 1000.0);
    std::string cmd = "lame --quiet -b 96 --resample " + std::string(resample) + (channels == 1 ? " -m m " : " -m j ") +
                      "'" + wav + "' '" + mp3 + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return mp3;
}

// A score run through songtool; returns the .xm path.
inline std::string MakeSong(const std::string& dir, const std::string& name, const std::string& score)
{
    std::string scorePath = dir + "/" + name + ".score", xm = dir + "/" + name + ".xm";
    WriteFile(scorePath, std::vector<uint8_t>(score.begin(), score.end()));
    std::string cmd = std::string("'") + PK_SONGTOOL + "' '" + scorePath + "' '" + xm + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return xm;
}

// Everything the mixer produced since Start(), frame by frame (interleaved stereo).
//
// Lock order: the audio thread calls Tap while holding SDL's audio lock, and Tap takes `mutex`. So
// nothing here may take the audio lock (FSOUND_Test_SetTap does) while holding `mutex`.
class MixCapture {
public:
    void Start()
    {
        Stop();  // once this returns the audio thread is out of Tap and will not enter it again
        {
            std::lock_guard<std::mutex> lock(mutex);
            samples.clear();
            frames = 0;
        }
        FSOUND_Test_SetTap(&MixCapture::Tap, this);
    }
    void Stop() { FSOUND_Test_SetTap(nullptr, nullptr); }
    ~MixCapture() { Stop(); }

    long Frames() const { return frames.load(); }
    // Waits (real time) until `frame` frames were mixed since Start(); false after a deadline.
    [[nodiscard]] bool WaitUntil(long frame, double timeoutSeconds = 10.0)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        while (frames.load() < frame) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    [[nodiscard]] bool WaitFrames(long count) { return WaitUntil(Frames() + count); }
    // Lets `seconds` of mixing pass; false when the mixer stopped delivering.
    [[nodiscard]] bool Sleep(double seconds) { return WaitFrames(long(seconds * kRate)); }

    // Frames [from, from + count) as left/right pairs.
    std::vector<short> Range(long from, long count)
    {
        std::lock_guard<std::mutex> lock(mutex);
        long end = std::min<long>(from + count, long(samples.size() / 2));
        if (from < 0 || from >= end)
            return {};
        return std::vector<short>(samples.begin() + from * 2, samples.begin() + end * 2);
    }
    double Rms(long from, long count)
    {
        std::vector<short> s = Range(from, count);
        double sum = 0;
        for (short v : s)
            sum += double(v) * v;
        return s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
    }
    int Peak(long from, long count)
    {
        int peak = 0;
        for (short v : Range(from, count))
            peak = std::max(peak, std::abs(int(v)));
        return peak;
    }
    // First and last frame at or after `from` whose left sample exceeds `threshold`; -1 when none.
    std::pair<long, long> Span(long from, int threshold)
    {
        std::lock_guard<std::mutex> lock(mutex);
        long first = -1, last = -1;
        for (long i = from; i < long(samples.size() / 2); ++i)
            if (std::abs(int(samples[size_t(i) * 2])) > threshold) {
                if (first < 0)
                    first = i;
                last = i;
            }
        return {first, last};
    }

private:
    static void Tap(const short* data, int count, void* user)
    {
        MixCapture* self = static_cast<MixCapture*>(user);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->samples.insert(self->samples.end(), data, data + 2 * count);
        }
        self->frames += count;
    }

    std::mutex mutex;
    std::vector<short> samples;
    std::atomic<long> frames{0};
};

// The sound system opened on the dummy driver for one test.
class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(FSOUND_Init(32000, 64, 0)) << "error " << FSOUND_GetError();
    }
    void TearDown() override
    {
        capture.Stop();
        FSOUND_Close();
    }
    MixCapture capture;
};

inline double Db(double ratio) { return 20 * std::log10(ratio); }

}  // namespace soundtest
