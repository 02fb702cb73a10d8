// sfxtool: synthesises the game's sound effects as mono WAV files (the build encodes them to MP3).
//
//   sfxtool <smush|breath|sizzle|click> <out.wav>
//
// Every effect is built from seeded noise and simple oscillators, peaking at kPeak so that an effect
// over the song never sums past full scale.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "synth.h"

namespace {

using synth::Biquad;
using synth::Decay;
using synth::kPi;
using synth::Noise;

constexpr int kRate = 32000;  // the game's output rate: the effects play without resampling
constexpr double kPeak = 0.45;

size_t Frames(double seconds) { return size_t(seconds * kRate); }

// Raised-cosine fade over the last `seconds`, so no effect ends on a step.
void FadeOut(std::vector<double>& x, double seconds)
{
    size_t n = std::min(x.size(), Frames(seconds));
    for (size_t i = 0; i < n; ++i)
        x[x.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(n));
}

// The troll's smash: a low thump, gritty crunch in the first tenth of a second, and a wet squelch of
// a resonant filter sweeping down with a few rising bubbles. About 0.3 s.
std::vector<double> Smush()
{
    Noise noise(101);
    std::vector<double> x(Frames(0.3));
    Biquad crunchBand(Biquad::BandPass, 1600, 0.9, kRate);
    Biquad squelch;
    double thumpPhase = 0, held = 0;
    struct Bubble { double start, length, from, to; };
    std::vector<Bubble> bubbles;
    for (int i = 0; i < 5; ++i)
        bubbles.push_back({0.04 + 0.2 * noise.Uniform(), 0.018 + 0.02 * noise.Uniform(),
                           250 + 200 * noise.Uniform(), 700 + 500 * noise.Uniform()});
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / kRate;
        thumpPhase += (45 + 90 * std::exp(-t / 0.03)) / kRate;
        double thump = std::sin(2 * kPi * thumpPhase) * Decay(t, 0.22);
        if (i % 7 == 0)
            held = noise.White();  // sample-and-hold at ~4.6 kHz: the grit
        double crunch = crunchBand.Run(held + 0.5 * noise.White()) * Decay(t, 0.16);
        squelch.Set(Biquad::LowPass, 300 + 2400 * std::exp(-t / 0.1), 6.0, kRate);
        double wet = squelch.Run(noise.White()) * 0.8 * Decay(t, 0.3) * std::fmin(1.0, t / 0.01);
        double bubble = 0;
        for (const Bubble& b : bubbles) {
            double u = (t - b.start) / b.length;
            if (u >= 0 && u < 1)
                bubble += std::sin(2 * kPi * (b.from + (b.to - b.from) * u) * (t - b.start)) * std::sin(kPi * u);
        }
        x[i] = synth::Saturate(0.9 * thump + 1.6 * crunch + wet + 0.12 * bubble, 2.5);
    }
    FadeOut(x, 0.03);
    synth::Normalise(x, kPeak);
    return x;
}

// Bowser's fire breath: band-passed noise whose centre rises and falls, a flickering low roar and
// sparse crackles. About 0.5 s.
std::vector<double> Breath()
{
    Noise noise(202);
    std::vector<double> x(Frames(0.5));
    Biquad band, roar(Biquad::LowPass, 220, 0.7, kRate), crackleFilter(Biquad::HighPass, 2000, 0.7, kRate);
    double flicker = 1, flickerTarget = 1, crackle = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / kRate, u = t / 0.5;
        double centre = 400 + 2200 * std::sin(kPi * std::pow(u, 0.7));
        band.Set(Biquad::BandPass, centre, 0.8, kRate);
        if (i % 800 == 0)
            flickerTarget = 0.6 + 0.4 * noise.Uniform();
        flicker += (flickerTarget - flicker) * 0.002;
        double envelope = std::fmin(1.0, t / 0.06) * std::pow(1 - u, 1.5);
        if (noise.Uniform() < 45.0 / kRate)
            crackle = 0.6 + 0.4 * noise.Uniform();
        crackle *= 0.985;
        double pops = crackleFilter.Run(crackle * noise.White());
        double body = 1.2 * band.Run(noise.White()) + 1.4 * flicker * roar.Run(noise.White()) + 0.5 * pops;
        x[i] = envelope * synth::Saturate(2.5 * body, 1.5);
    }
    FadeOut(x, 0.04);
    synth::Normalise(x, kPeak);
    return x;
}

// The fireball going out: a bright hiss that decays away with popping that thins out. About 0.8 s.
std::vector<double> Sizzle()
{
    Noise noise(303);
    std::vector<double> x(Frames(0.8));
    Biquad hp1(Biquad::HighPass, 3000, 0.7, kRate), hp2(Biquad::HighPass, 3000, 0.7, kRate);
    Biquad fizz(Biquad::BandPass, 6500, 1.5, kRate);
    double pop = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / kRate;
        double hiss = hp2.Run(hp1.Run(noise.White()));
        double level = std::fmin(1.0, t / 0.005) * Decay(t, 0.8);
        if (noise.Uniform() < 120.0 * Decay(t, 0.5) / kRate)
            pop = 1;
        pop *= 0.93;
        x[i] = level * synth::Saturate(2.0 * (0.7 * hiss + 0.8 * fizz.Run(noise.White()) + 0.6 * pop * noise.White()), 1.5);
    }
    FadeOut(x, 0.05);
    synth::Normalise(x, kPeak);
    return x;
}

// The disk stopping: a sharp click, a millisecond of noise on a short high ping. About 40 ms.
std::vector<double> Click()
{
    Noise noise(404);
    std::vector<double> x(Frames(0.04));
    Biquad hp(Biquad::HighPass, 1500, 0.7, kRate);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / kRate;
        double tick = hp.Run(noise.White()) * std::exp(-t / 0.0008);
        double ping = std::sin(2 * kPi * 2600 * t) * std::exp(-t / 0.004) + 0.5 * std::sin(2 * kPi * 1100 * t) * std::exp(-t / 0.008);
        x[i] = synth::Saturate(tick + 0.8 * ping, 2.0);
    }
    FadeOut(x, 0.01);
    synth::Normalise(x, kPeak);
    return x;
}

}  // namespace

int main(int argc, char** argv)
{
    static const std::map<std::string, std::function<std::vector<double>()>> effects = {
        {"smush", Smush}, {"breath", Breath}, {"sizzle", Sizzle}, {"click", Click}};
    auto it = argc == 3 ? effects.find(argv[1]) : effects.end();
    if (it == effects.end()) {
        std::fprintf(stderr, "usage: sfxtool <smush|breath|sizzle|click> <out.wav>\n");
        return 2;
    }
    if (!synth::WriteWav(argv[2], it->second(), kRate)) {
        std::fprintf(stderr, "sfxtool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
