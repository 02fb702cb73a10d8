// Small synthesis kit shared by the song and effect tools: a seeded noise source, the usual filters,
// envelopes and a WAV writer. Everything is deterministic, so a build always writes the same files.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace synth {

constexpr double kPi = 3.14159265358979323846;

// xorshift64*: fast, seedable, good enough for noise.
class Noise {
public:
    explicit Noise(uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t Next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    double Uniform() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double White() { return Uniform() * 2.0 - 1.0; }                           // [-1, 1)

private:
    uint64_t state;
};

// RBJ biquad: low-pass, high-pass and band-pass (constant peak gain).
class Biquad {
public:
    enum Kind { LowPass, HighPass, BandPass };
    Biquad() = default;
    Biquad(Kind kind, double freq, double q, double rate) { Set(kind, freq, q, rate); }
    void Set(Kind kind, double freq, double q, double rate)
    {
        if (freq > rate * 0.45)
            freq = rate * 0.45;
        double w = 2 * kPi * freq / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
        double b0, b1, b2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        switch (kind) {
        case LowPass: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; break;
        case HighPass: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; break;
        default: b0 = alpha; b1 = 0; b2 = -alpha; break;
        }
        nb0 = b0 / a0; nb1 = b1 / a0; nb2 = b2 / a0; na1 = a1 / a0; na2 = a2 / a0;
    }
    double Run(double x)
    {
        double y = nb0 * x + nb1 * x1 + nb2 * x2 - na1 * y1 - na2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }

private:
    double nb0 = 1, nb1 = 0, nb2 = 0, na1 = 0, na2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Exponential decay that has fallen by 60 dB after `seconds`.
inline double Decay(double t, double seconds) { return std::exp(-6.9077552789821 * t / seconds); }

// Smooth saturation; drive 1 is nearly clean.
inline double Saturate(double x, double drive) { return std::tanh(x * drive) / std::tanh(drive); }

// A band-limited wave: harmonics 1..n with the given amplitudes, at phase p (in cycles).
inline double Additive(double p, const std::vector<double>& amps)
{
    double s = 0;
    for (size_t h = 0; h < amps.size(); ++h)
        s += amps[h] * std::sin(2 * kPi * double(h + 1) * p);
    return s;
}

// Harmonic amplitudes of a saw, a square and a pulse of the given duty, band-limited to n harmonics
// with a gentle roll-off so the top harmonic does not ring.
inline std::vector<double> SawHarmonics(int n)
{
    std::vector<double> a(n);
    for (int h = 1; h <= n; ++h)
        a[h - 1] = (2 / kPi) / h * std::cos(0.5 * kPi * (h - 1) / n);
    return a;
}
inline std::vector<double> PulseHarmonics(int n, double duty)
{
    std::vector<double> a(n);
    for (int h = 1; h <= n; ++h)
        a[h - 1] = (4 / kPi) / h * std::sin(kPi * h * duty) * std::cos(0.5 * kPi * (h - 1) / n);
    return a;
}

// Scales a buffer so its largest magnitude is `peak`.
inline void Normalise(std::vector<double>& x, double peak)
{
    double m = 0;
    for (double v : x)
        m = std::fmax(m, std::fabs(v));
    if (m > 0)
        for (double& v : x)
            v *= peak / m;
}

inline int16_t ToPcm16(double v)
{
    double s = std::round(v * 32767.0);
    return static_cast<int16_t>(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
}

// Mono 16-bit PCM WAV.
inline bool WriteWav(const std::string& path, const std::vector<double>& x, int rate)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    auto u32 = [&](uint32_t v) { uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; std::fwrite(b, 1, 4, f); };
    auto u16 = [&](uint16_t v) { uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)}; std::fwrite(b, 1, 2, f); };
    uint32_t bytes = uint32_t(x.size() * 2);
    std::fwrite("RIFF", 1, 4, f); u32(36 + bytes); std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16); u16(1); u16(1); u32(uint32_t(rate)); u32(uint32_t(rate) * 2); u16(2); u16(16);
    std::fwrite("data", 1, 4, f); u32(bytes);
    for (double v : x)
        u16(static_cast<uint16_t>(ToPcm16(v)));
    return std::fclose(f) == 0;
}

}  // namespace synth
