// songtool: turns a text score into a FastTracker 2 extended module (.xm).
//
//   songtool <score> <out.xm>
//
// The score names the channels, the instruments (each one a voice synthesised here, so the module
// carries no recorded sound), short phrases of pattern cells, the patterns built from those phrases
// and the order they play in. See motivati.score for the notation.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "synth.h"

namespace {

using synth::kPi;

// Ends the program with status 1 after one message, and being noreturn it lets ParseCell and
// ChannelIndex finish a branch without a value. main opens the output after parsing and building
// succeed, so a bad score leaves an earlier .xm untouched.
[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    std::fprintf(stderr, "songtool: %s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

// ---------------------------------------------------------------------------------------------
// Instruments

struct Envelope {
    // Ticks rise from point to point. WriteXm has room for twelve points, so a voice must not list
    // more.
    std::vector<std::pair<int, int>> points;  // (tick, level 0-64)
    int sustain = -1;                          // index of the point held until key-off
};

// A voice function fills in the sound, loop, tuning and envelope; ParseScore then adds the name
// and the score's vol and pan. Values a voice leaves alone suit an unlooped drum that plays at
// kDrumRate.
struct Instrument {
    std::string name;
    // Mono 16-bit frames; WriteXm doubles the frame counts wherever the format wants bytes.
    std::vector<int16_t> pcm;
    bool loop = false;
    size_t loopStart = 0, loopLength = 0;  // in frames
    // The semitone offset and its fraction, in 128ths of a semitone, that the player adds to the
    // pattern's note.
    int relativeNote = 24, finetune = 0;
    int volume = 64, pan = 128;
    Envelope envelope;
    // How fast the note dies after key-off: larger is quicker, and 0 gives no fade.
    int fadeout = 0;
    int vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

// A module sample played at C-4 with relative note 24 and finetune 0 runs at 8363 * 4 Hz: drums are
// rendered at that rate so they play back unchanged.
constexpr double kDrumRate = 8363.0 * 4;
constexpr double kMiddleC = 261.6255653;

// Tunes a looped wave of `cycleLength` frames per cycle so that C-4 sounds as middle C.
void TuneCycle(Instrument& in, int cycleLength)
{
    // With relative note 0, C-4 plays 8363 frames a second. Bass has 512 frames a cycle: 261.63 *
    // 512 / 8363 is about 16.017, or 48.019 semitones, which gives relative note 48 and finetune
    // 2. Rounding to the nearest semitone keeps finetune within -64 to 64, so it fits the signed
    // byte it is written to.
    double semis = 12 * std::log2(kMiddleC * cycleLength / 8363.0);
    in.relativeNote = int(std::floor(semis + 0.5));
    in.finetune = int(std::lround((semis - in.relativeNote) * 128));
}

// Replaces the whole sample, one frame for each input value, so a loop length counted in x also
// holds for pcm. Voices normalise their summed wave before calling this.
void Store(Instrument& in, const std::vector<double>& x)
{
    in.pcm.resize(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        in.pcm[i] = synth::ToPcm16(x[i]);
}

// A loop of `cycles` root cycles of `cycleLength` frames; each voice is (cycles over the loop, level,
// harmonic amplitudes), so every voice closes exactly at the loop point.
struct Voice {
    // Has to be a whole number: a fraction would leave the wave partway through a cycle at the
    // loop point and click on each pass.
    int cycles;
    double level;
    std::vector<double> harmonics;
};
// The phase passed to Additive is in cycles and runs from 0 up to, but not including, v.cycles.
// With 128 cycles over 32768 frames, frame 256 is at phase 1. Voices are added without scaling, so
// the caller normalises the sum.
std::vector<double> RenderLoop(size_t length, const std::vector<Voice>& voices)
{
    std::vector<double> x(length, 0.0);
    for (const Voice& v : voices)
        for (size_t i = 0; i < length; ++i)
            x[i] += v.level * synth::Additive(double(v.cycles) * double(i) / double(length), v.harmonics);
    return x;
}

void Kick(Instrument& in)
{
    // The constant seed keeps the noise the same from one run to the next.
    synth::Noise noise(11);
    synth::Biquad clickFilter(synth::Biquad::LowPass, 4000, 0.7, kDrumRate);
    size_t n = size_t(0.42 * kDrumRate);
    std::vector<double> x(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = i / kDrumRate;
        // The pitch drops from 166 Hz towards 46 Hz with a time constant of 28 ms. Phase is
        // accumulated frame by frame because the frequency moves; sin(2 * pi * f(t) * t) would
        // sweep to the wrong pitches.
        phase += (46 + 120 * std::exp(-t / 0.028)) / kDrumRate;
        double body = std::sin(2 * kPi * phase) * synth::Decay(t, 0.45);
        // The filtered noise falls with a 3 ms time constant, so it colours the attack and leaves
        // the rest to the body.
        double click = clickFilter.Run(noise.White()) * std::exp(-t / 0.003);
        x[i] = synth::Saturate(1.1 * body + 0.5 * click, 1.6);
    }
    synth::Normalise(x, 0.98);
    Store(in, x);
}

void Snare(Instrument& in)
{
    synth::Noise noise(23);
    synth::Biquad hp(synth::Biquad::HighPass, 1400, 0.7, kDrumRate);
    synth::Biquad lp(synth::Biquad::LowPass, 9000, 0.7, kDrumRate);
    size_t n = size_t(0.3 * kDrumRate);
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) {
        double t = i / kDrumRate;
        // Both tones keep a fixed pitch, so the phase can be taken straight from t, without the
        // running sum Kick needs.
        double tone = (0.7 * std::sin(2 * kPi * 190 * t) + 0.35 * std::sin(2 * kPi * 335 * t)) *
                      synth::Decay(t, 0.11);
        // The high-pass and low-pass in series leave a band of noise from roughly 1.4 to 9 kHz.
        double rattle = lp.Run(hp.Run(noise.White())) * synth::Decay(t, 0.3);
        x[i] = synth::Saturate(0.6 * tone + 1.3 * rattle, 2.2);
    }
    synth::Normalise(x, 0.95);
    Store(in, x);
}

// The length also sets the decay, so the closed and open hats share this code and differ in
// duration and seed. The sample is not looped and keeps the default tuning that goes with
// kDrumRate.
void HiHat(Instrument& in, double seconds, uint64_t seed)
{
    synth::Noise noise(seed);
    synth::Biquad hp1(synth::Biquad::HighPass, 7000, 0.7, kDrumRate);
    synth::Biquad hp2(synth::Biquad::HighPass, 7000, 0.7, kDrumRate);
    synth::Biquad ring(synth::Biquad::BandPass, 10500, 3.0, kDrumRate);
    size_t n = size_t(seconds * kDrumRate);
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) {
        double t = i / kDrumRate;
        // Two equal high-pass filters in series cut the lows twice as steeply as one; each needs
        // its own object because a filter carries state between frames.
        double s = hp2.Run(hp1.Run(noise.White()));
        // The level ramps up over the first 0.5 ms, about 17 frames, so the sample starts from
        // zero and not on a step.
        x[i] = (s + 0.6 * ring.Run(s)) * synth::Decay(t, seconds) * std::fmin(1.0, t / 0.0005);
    }
    synth::Normalise(x, 0.9);
    Store(in, x);
}

void Bass(Instrument& in)
{
    const int cycle = 512;
    std::vector<double> saw = synth::SawHarmonics(30), sub(1, 1.0), square = synth::PulseHarmonics(15, 0.5);
    // All three voices make one cycle, so the loop is a single 512-frame period and the tone stays
    // steady; movement comes from the envelope alone.
    std::vector<double> x = RenderLoop(cycle, {{1, 0.55, saw}, {1, 0.25, square}, {1, 0.45, sub}});
    synth::Normalise(x, 0.95);
    Store(in, x);
    in.loop = true;
    in.loopLength = cycle;
    TuneCycle(in, cycle);
    // Full level on the attack, 46 by tick 5 and 36 by tick 30, where point 2 holds it until
    // key-off starts the fadeout.
    in.envelope = {{{0, 64}, {5, 46}, {30, 36}}, 2};
    in.fadeout = 2400;
}

void Lead(Instrument& in)
{
    // A pulse and a saw a seventh of a semitone apart: a slow chorus over the 128-cycle loop.
    const int cycle = 256, cycles = 128;
    // The saw makes 129 cycles while the pulse makes 128, and 12 * log2(129 / 128) is about 0.135
    // semitones. Both meet again at frame 32768, so the beating repeats once a loop, about twice a
    // second at middle C.
    std::vector<double> x = RenderLoop(size_t(cycle) * cycles, {{cycles, 0.7, synth::PulseHarmonics(18, 0.28)},
                                                                {cycles + 1, 0.4, synth::SawHarmonics(18)}});
    synth::Normalise(x, 0.95);
    Store(in, x);
    in.loop = true;
    in.loopLength = x.size();
    TuneCycle(in, cycle);
    // Starting from 0 and reaching full level at tick 1 softens the attack; point 3 holds the note
    // at 44.
    in.envelope = {{{0, 0}, {1, 64}, {8, 52}, {40, 44}}, 3};
    in.fadeout = 1400;
    // The sweep brings the vibrato in gradually, so short notes stay nearly straight and long ones
    // begin to waver.
    in.vibratoSweep = 60;
    in.vibratoDepth = 3;
    in.vibratoRate = 10;
}

void Arp(Instrument& in)
{
    const int cycle = 128;
    std::vector<double> x = RenderLoop(cycle, {{1, 1.0, synth::PulseHarmonics(14, 0.5)}});
    synth::Normalise(x, 0.95);
    Store(in, x);
    in.loop = true;
    in.loopLength = cycle;
    TuneCycle(in, cycle);
    // No point is held, so the level reaches 0 at tick 22 whether or not the score gives a
    // key-off.
    in.envelope = {{{0, 64}, {3, 42}, {10, 18}, {22, 0}}, -1};
}

// A chord in just intonation: the voices' frequencies are whole-number ratios of a common base, so
// the loop closes; each voice has a twin one cycle sharp over the loop for width.
void Pad(Instrument& in, int base, int third, int fifth, int repeats)
{
    // Frames in one cycle of the chord's root. TuneCycle gets this value, so the note written in a
    // pattern names the root.
    const int cycle = 128;
    // The major pad has 4 * 64 = 256 root cycles with 320 and 384 for the other voices, over 128 *
    // 256 = 32768 frames. The minor pad has 260, 312 and 390 over 33280 frames.
    const int root = base * repeats;  // root cycles over the loop
    std::vector<double> soft = synth::SawHarmonics(9);
    std::vector<Voice> voices;
    for (int ratio : {base, third, fifth}) {
        int c = ratio * repeats;
        voices.push_back({c, 0.3, soft});
        voices.push_back({c + 1, 0.22, soft});
    }
    // A voice an octave below the root. base * repeats must stay even, or the integer division
    // would round it off the octave.
    voices.push_back({root / 2, 0.35, std::vector<double>{1.0, 0.3}});
    std::vector<double> x = RenderLoop(size_t(cycle) * size_t(root), voices);
    synth::Normalise(x, 0.95);
    Store(in, x);
    in.loop = true;
    in.loopLength = x.size();
    TuneCycle(in, cycle);
    in.envelope = {{{0, 0}, {18, 64}, {70, 54}}, 2};
    in.fadeout = 700;
}

// Maps the voice word of an instrument line to the function that renders it. The lambdas fix the
// extra arguments of the shared drum and pad functions; a new voice needs an entry here before a
// score can name it.
const std::map<std::string, std::function<void(Instrument&)>>& Voices()
{
    static const std::map<std::string, std::function<void(Instrument&)>> voices = {
        {"kick", Kick},
        {"snare", Snare},
        {"hat", [](Instrument& in) { HiHat(in, 0.09, 31); }},
        {"openhat", [](Instrument& in) { HiHat(in, 0.3, 37); }},
        {"bass", Bass},
        {"lead", Lead},
        {"arp", Arp},
        {"padmajor", [](Instrument& in) { Pad(in, 4, 5, 6, 64); }},    // 4:5:6
        {"padminor", [](Instrument& in) { Pad(in, 10, 12, 15, 26); }}, // 10:12:15
    };
    return voices;
}

// ---------------------------------------------------------------------------------------------
// Score

// The module's limits: rows a pattern, channels and patterns a song.
constexpr int kMaxRows = 256;
constexpr size_t kMaxChannels = 32;
// Keeps each pattern index within 0 to 255, since the order table stores it in one byte.
constexpr size_t kMaxPatterns = 256;

// One row of one channel. Volume and effect use -1 for absent because 0 is a real value in both:
// volume 0 is silence and effect 0 is arpeggio.
struct Cell {
    int note = 0;        // 1 = C-0 ... 96 = B-7, 97 = key off
    int instrument = 0;  // 1-based, 0 = none
    int volume = -1;     // 0-64
    int effect = -1, param = 0;
    bool Empty() const { return note == 0 && instrument == 0 && volume < 0 && effect < 0; }
};

// One column of every pattern, with the defaults FinishPattern fills in. The instrument is a
// 1-based index, as in Cell.
struct Channel {
    std::string name;
    int instrument = 0;
    int pan = -1;     // set with 8xx on each note, -1 to leave the instrument's
    int volume = -1;  // volume column on notes that give none
    // echoOf is an index into Score::channels and echoDelay counts rows. The source has to be
    // declared earlier, so a channel cannot echo itself and echoes cannot form a ring.
    int echoOf = -1, echoDelay = 0;
};

struct Pattern {
    std::string name;
    int rows = 0;
    std::vector<std::vector<Cell>> cells;  // [channel][row]
    // Tells a channel written out as rests from one with no line; an echo is generated just for
    // the latter.
    std::vector<bool> given;               // per channel: has its own line
};

struct Score {
    std::string title = "untitled";
    int speed = 6, bpm = 125, restart = 0;
    std::vector<Instrument> instruments;
    std::map<std::string, int> instrumentIndex;  // 1-based
    std::vector<Channel> channels;
    // Phrases are stored expanded and copied where they are used, so redefining one affects later
    // lines and leaves earlier patterns as they were.
    std::map<std::string, std::vector<Cell>> phrases;
    std::vector<Pattern> patterns;
    std::map<std::string, int> patternIndex;
    std::vector<int> order;
};

// strtol accepts a leading plus sign, which the "+7" of a transposed phrase relies on.
int ParseInt(const std::string& s, const std::string& where)
{
    char* end = nullptr;
    // strtol does not clear errno on success, so an old ERANGE would otherwise make a good number
    // fail.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // The empty test is needed because strtol reads "" as 0 with nothing left over. The INT limits
    // matter where long is wider than int.
    if (s.empty() || *end || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        Fail(where, "not a number: " + s);
    return int(v);
}

// A number that the module stores in a field of its own size, or that indexes the score's tables.
int ParseInRange(const std::string& s, int low, int high, const std::string& what, const std::string& where)
{
    // Both bounds are allowed values.
    int v = ParseInt(s, where);
    if (v < low || v > high)
        Fail(where, what + " must be " + std::to_string(low) + " to " + std::to_string(high) + ", not " + s);
    return v;
}

// Reads past F up to Z, giving 35, because effect letters go beyond hex: K is 20. Callers that
// want a true hex digit must also reject values above 15.
int Hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
}

// One cell token: base (".", "x", "^^" or a note such as C-4, F#2), then any of "@instrument",
// "vNN" (volume, decimal), "!Epp" (effect letter and hex parameter), and finally "*N" to repeat.
std::vector<Cell> ParseCell(const Score& score, const std::string& token, const std::string& where)
{
    Cell cell;
    size_t i = 0;
    if (token.compare(0, 2, "^^") == 0) {
        cell.note = 97;
        i = 2;
    } else if (token[0] == '.') {
        // An empty row may still carry options: ".v20" changes the volume without starting a note.
        i = 1;
    } else if (token[0] == 'x') {
        // Relative note 24 makes C-4 the pitch at which the drums were rendered.
        cell.note = 49;  // C-4
        i = 1;
    } else if (token.size() >= 3 && token[0] >= 'A' && token[0] <= 'G' && (token[1] == '-' || token[1] == '#') &&
               token[2] >= '0' && token[2] <= '7') {
        static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        int s = semis[token[0] - 'A'] + (token[1] == '#' ? 1 : 0);
        // E# and B# are refused. B#7 would otherwise come out as 7 * 12 + 12 + 1 = 97, which means
        // key off.
        if (token[1] == '#' && (token[0] == 'E' || token[0] == 'B'))
            Fail(where, "no such note: " + token);
        // F#2 is 2 * 12 + 6 + 1 = 31 and B-7 is 84 + 11 + 1 = 96.
        cell.note = (token[2] - '0') * 12 + s + 1;
        i = 3;
    } else {
        Fail(where, "not a cell or phrase: " + token);
    }
    int repeat = 1;
    while (i < token.size()) {
        char c = token[i++];
        size_t start = i;
        if (c == '@') {
            // The name takes in every following letter, digit and underscore, so "@bassv40" looks
            // for an instrument called bassv40. Put the volume first, as in "v40@bass".
            while (i < token.size() && (std::isalnum(static_cast<unsigned char>(token[i])) || token[i] == '_'))
                ++i;
            auto it = score.instrumentIndex.find(token.substr(start, i - start));
            if (it == score.instrumentIndex.end())
                Fail(where, "unknown instrument in " + token);
            cell.instrument = it->second;
        } else if (c == 'v' || c == '*') {
            while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i])))
                ++i;
            int v = ParseInt(token.substr(start, i - start), where);
            if (c == 'v') {
                if (v > 64)
                    Fail(where, "volume above 64 in " + token);
                cell.volume = v;
            } else {
                // A repeat must close the token, so anything after its digits is an error.
                if (v < 1 || v > kMaxRows || i != token.size())
                    Fail(where, "bad repeat in " + token);
                repeat = v;
            }
        } else if (c == '!') {
            // The effect needs three characters. The first may be any digit or letter, the other
            // two must be hex digits.
            if (i + 3 > token.size() || Hex(token[i]) < 0 || Hex(token[i + 1]) < 0 || Hex(token[i + 2]) < 0 ||
                Hex(token[i + 1]) > 15 || Hex(token[i + 2]) > 15)
                Fail(where, "bad effect in " + token);
            cell.effect = Hex(token[i]);
            // "!A0F" gives effect 10 with parameter 0 * 16 + 15 = 15.
            cell.param = Hex(token[i + 1]) * 16 + Hex(token[i + 2]);
            i += 3;
        } else {
            Fail(where, "unexpected '" + std::string(1, c) + "' in " + token);
        }
    }
    // The copies are identical, so "x*4" strikes the note on four rows in a row.
    return std::vector<Cell>(size_t(repeat), cell);
}

// Tokens are phrase names (optionally "*N") or cells.
std::vector<Cell> ParseCells(const Score& score, const std::vector<std::string>& tokens, const std::string& where)
{
    std::vector<Cell> cells;
    for (const std::string& token : tokens) {
        std::string name = token;
        int repeat = 1;
        size_t star = token.find('*');
        if (star != std::string::npos) {
            name = token.substr(0, star);
            repeat = ParseInRange(token.substr(star + 1), 1, kMaxRows, "a repeat", where);
        }
        // Phrases are looked up before cells, so a phrase whose name also reads as a cell wins.
        auto phrase = score.phrases.find(name);
        if (phrase != score.phrases.end()) {
            // The size test stops a long repeat soon after the limit is passed. A stored phrase
            // has at most 256 rows, so the list cannot grow beyond 512 before the check below
            // fails.
            for (int r = 0; r < repeat && cells.size() <= size_t(kMaxRows); ++r)
                cells.insert(cells.end(), phrase->second.begin(), phrase->second.end());
        } else {
            // Passes the whole token, star included, because ParseCell applies the repeat itself.
            std::vector<Cell> c = ParseCell(score, token, where);
            cells.insert(cells.end(), c.begin(), c.end());
        }
        // No pattern is longer, so neither is anything worth keeping (and repeats cannot run away).
        if (cells.size() > size_t(kMaxRows))
            Fail(where, "more than " + std::to_string(kMaxRows) + " rows");
    }
    return cells;
}

// Runs of blanks count as one separator, and a blank line gives an empty list, which ParseScore
// skips.
std::vector<std::string> Split(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// "key value" options after the fixed words of a directive.
std::map<std::string, std::vector<std::string>> Options(const std::vector<std::string>& words, size_t from,
                                                        const std::map<std::string, int>& arity,
                                                        const std::string& where)
{
    std::map<std::string, std::vector<std::string>> options;
    for (size_t i = from; i < words.size();) {
        auto it = arity.find(words[i]);
        // Fails on an unknown word and on an option whose values run past the end of the line.
        // When an option is given twice, the later one replaces the earlier.
        if (it == arity.end() || i + size_t(it->second) >= words.size())
            Fail(where, "bad option " + words[i]);
        options[words[i]] = std::vector<std::string>(words.begin() + long(i) + 1, words.begin() + long(i) + 1 + it->second);
        i += size_t(it->second) + 1;
    }
    return options;
}

// Searches the channels declared so far, which is why an echo must name an earlier one. If two
// share a name, the first is found.
int ChannelIndex(const Score& score, const std::string& name, const std::string& where)
{
    for (size_t i = 0; i < score.channels.size(); ++i)
        if (score.channels[i].name == name)
            return int(i);
    Fail(where, "unknown channel " + name);
}

// Completes a pattern once all its channel lines are in. Echoes are made first, from cells as
// written, so they take their own channel's instrument and pan and not the source's. Does nothing
// when no pattern is open.
void FinishPattern(Score& score, Pattern* pattern, const std::string& where)
{
    if (!pattern)
        return;
    // Echo channels repeat their source a few rows late (wrapping within the pattern), their volume
    // scaled by the channel's.
    for (size_t c = 0; c < score.channels.size(); ++c) {
        const Channel& ch = score.channels[c];
        // A line written for an echo channel replaces the echo for that pattern. Channels are
        // visited in order of declaration, so an echo of an echo finds its source already filled.
        if (pattern->given[c] || ch.echoOf < 0)
            continue;
        const std::vector<Cell>& src = pattern->cells[size_t(ch.echoOf)];
        for (int r = 0; r < pattern->rows; ++r) {
            Cell cell = src[size_t(r)];
            // Dropping the effect keeps song-wide commands such as tempo changes from running a
            // second time, and leaves the slot free for the channel's pan.
            cell.effect = -1;
            // A source note without a volume counts as 64. With a channel volume of 24, that note
            // echoes at 24 and one at 40 echoes at 40 * 24 / 64 = 15.
            if (cell.note >= 1 && cell.note <= 96 && ch.volume >= 0)
                cell.volume = (cell.volume < 0 ? 64 : cell.volume) * ch.volume / 64;
            // In a 64-row pattern with a delay of 3, row 62 lands on (62 + 3) % 64 = 1.
            pattern->cells[c][size_t((r + ch.echoDelay) % pattern->rows)] = cell;
        }
    }
    // Channel defaults: instrument on every note, volume and pan where the cell gives none.
    for (size_t c = 0; c < score.channels.size(); ++c) {
        const Channel& ch = score.channels[c];
        for (Cell& cell : pattern->cells[c]) {
            // Rests and key-offs get no defaults, so an empty row stays empty and does not touch a
            // sounding note.
            if (cell.note == 0 || cell.note == 97)
                continue;
            if (cell.instrument == 0)
                cell.instrument = ch.instrument;
            if (cell.volume < 0 && ch.volume >= 0)
                cell.volume = ch.volume;
            // A cell holds one effect, so a note with its own effect goes without the channel's
            // pan.
            if (cell.effect < 0 && ch.pan >= 0) {
                cell.effect = 8;
                cell.param = ch.pan;
            }
        }
    }
    (void)where;
}

// Reads the score line by line and resolves names at once, so instruments come before channels,
// channels before patterns and patterns before the order that uses them. The first error ends the
// program.
Score ParseScore(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        Fail(path, "cannot open");
    Score score;
    // Points into score.patterns while a pattern is open. Adding a pattern may move that vector,
    // so the pointer is cleared before each directive is handled.
    Pattern* pattern = nullptr;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string where = path + ":" + std::to_string(number);
        // A comment starts with '#' at the start of a word ("F#2" is a note).
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                line.resize(i);
                break;
            }
        std::vector<std::string> w = Split(line);
        if (w.empty())
            continue;
        const std::string& key = w[0];
        // Channel lines are recognised just while a pattern is open; elsewhere the word falls
        // through to the directives and is rejected.
        if (pattern && key.back() == ':') {
            int c = ChannelIndex(score, key.substr(0, key.size() - 1), where);
            std::vector<Cell> cells = ParseCells(score, std::vector<std::string>(w.begin() + 1, w.end()), where);
            if (int(cells.size()) != pattern->rows)
                Fail(where, "channel line has " + std::to_string(cells.size()) + " rows, the pattern " +
                                std::to_string(pattern->rows));
            pattern->cells[size_t(c)] = cells;
            pattern->given[size_t(c)] = true;
            continue;
        }
        // Any other directive closes the open pattern, so its channel lines must follow it
        // directly.
        FinishPattern(score, pattern, where);
        pattern = nullptr;
        if (key == "song" && w.size() >= 2) {
            score.title = line.substr(line.find(w[1]));
            while (!score.title.empty() && std::isspace(static_cast<unsigned char>(score.title.back())))
                score.title.pop_back();
        } else if (key == "speed" && w.size() == 2) {
            score.speed = ParseInRange(w[1], 1, 31, "the speed (ticks a row)", where);
        } else if (key == "bpm" && w.size() == 2) {
            score.bpm = ParseInRange(w[1], 32, 255, "the tempo (bpm)", where);
        } else if (key == "restart" && w.size() == 2) {
            score.restart = ParseInRange(w[1], 0, 255, "the restart position", where);
        } else if (key == "instrument" && w.size() >= 3) {
            auto voice = Voices().find(w[2]);
            if (voice == Voices().end())
                Fail(where, "unknown voice " + w[2]);
            Instrument ins;
            ins.name = w[1];
            voice->second(ins);
            auto opts = Options(w, 3, {{"vol", 1}, {"pan", 1}}, where);
            if (opts.count("vol"))
                ins.volume = ParseInRange(opts["vol"][0], 0, 64, "a volume", where);
            if (opts.count("pan"))
                ins.pan = ParseInRange(opts["pan"][0], 0, 255, "a panning", where);
            score.instruments.push_back(ins);
            // Taking the size after the push makes the index 1-based, leaving 0 for no instrument
            // as the module format has it.
            score.instrumentIndex[w[1]] = int(score.instruments.size());
        } else if (key == "channel" && w.size() >= 3) {
            // Every pattern holds a column for each channel declared before it.
            if (!score.patterns.empty())
                Fail(where, "channels must be declared before the first pattern");
            if (score.channels.size() == kMaxChannels)
                Fail(where, "a song has 1 to " + std::to_string(kMaxChannels) + " channels");
            Channel ch;
            ch.name = w[1];
            auto it = score.instrumentIndex.find(w[2]);
            if (it == score.instrumentIndex.end())
                Fail(where, "unknown instrument " + w[2]);
            ch.instrument = it->second;
            auto opts = Options(w, 3, {{"vol", 1}, {"pan", 1}, {"echo", 2}}, where);
            if (opts.count("vol"))
                ch.volume = ParseInRange(opts["vol"][0], 0, 64, "a volume", where);
            if (opts.count("pan"))
                ch.pan = ParseInRange(opts["pan"][0], 0, 255, "a panning", where);
            if (opts.count("echo")) {
                ch.echoOf = ChannelIndex(score, opts["echo"][0], where);
                ch.echoDelay = ParseInRange(opts["echo"][1], 0, kMaxRows, "an echo delay (rows)", where);
            }
            score.channels.push_back(ch);
        } else if (key == "phrase" && w.size() >= 4 && w[2] == "=") {
            std::vector<std::string> body(w.begin() + 3, w.end());
            auto base = score.phrases.find(body[0]);
            // Two words count as a transposition if the first is a known phrase and the second
            // starts with a sign; anything else is a plain list of phrases and cells.
            if (body.size() == 2 && base != score.phrases.end() && (body[1][0] == '+' || body[1][0] == '-')) {
                // phrase name = other +N: a transposed copy
                int by = ParseInRange(body[1], -95, 95, "a transposition", where);
                // Working on a copy leaves the base phrase unchanged.
                std::vector<Cell> cells = base->second;
                for (Cell& cell : cells)
                    if (cell.note >= 1 && cell.note <= 96) {
                        // Rests and key-offs stay as they are. C-4 moved by +7 goes from 49 to 56,
                        // which is G-4.
                        cell.note += by;
                        if (cell.note < 1 || cell.note > 96)
                            Fail(where, "transposed out of range");
                    }
                score.phrases[w[1]] = cells;
            } else {
                score.phrases[w[1]] = ParseCells(score, body, where);
            }
        } else if (key == "pattern" && w.size() == 3) {
            Pattern p;
            p.name = w[1];
            if (score.patterns.size() == kMaxPatterns)
                Fail(where, "a song has at most " + std::to_string(kMaxPatterns) + " patterns");
            if (score.channels.empty())
                Fail(where, "channels must be declared before the first pattern");
            p.rows = ParseInt(w[2], where);
            if (p.rows < 1 || p.rows > kMaxRows)
                Fail(where, "a pattern has 1 to 256 rows");
            // Every channel starts with a full column of empty cells, so one without a line or an
            // echo is a valid rest.
            p.cells.assign(score.channels.size(), std::vector<Cell>(size_t(p.rows)));
            p.given.assign(score.channels.size(), false);
            score.patterns.push_back(p);
            score.patternIndex[p.name] = int(score.patterns.size()) - 1;
            pattern = &score.patterns.back();
        } else if (key == "order") {
            // Several order lines add up to one list.
            for (size_t i = 1; i < w.size(); ++i) {
                auto it = score.patternIndex.find(w[i]);
                if (it == score.patternIndex.end())
                    Fail(where, "unknown pattern " + w[i]);
                score.order.push_back(it->second);
            }
        } else {
            Fail(where, "cannot read: " + line);
        }
    }
    // No directive follows the last pattern, so the end of the file has to close it.
    FinishPattern(score, pattern, path);
    if (score.channels.empty())
        Fail(path, "a song has 1 to " + std::to_string(kMaxChannels) + " channels");
    if (score.order.empty() || score.order.size() > 256)
        Fail(path, "the order needs 1 to 256 entries");
    // Checked here because the restart line may come before the order is known.
    if (score.restart < 0 || score.restart >= int(score.order.size()))
        Fail(path, "restart lies outside the order");
    if (score.instruments.size() > 128)
        Fail(path, "too many instruments");
    return score;
}

// ---------------------------------------------------------------------------------------------
// XM writer

class Writer {
public:
    void U8(int v) { bytes.push_back(uint8_t(v)); }
    // Low byte first, as the module format requires; U32 builds on this.
    void U16(int v) { U8(v & 0xFF); U8((v >> 8) & 0xFF); }
    void U32(uint32_t v) { U16(int(v & 0xFFFF)); U16(int(v >> 16)); }
    // Cuts longer text at width and fills shorter text with zeros, so the field's size is fixed.
    void Text(const std::string& s, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            U8(i < s.size() ? s[i] : 0);
    }
    void Pad(size_t to) { while (bytes.size() < to) U8(0); }
    size_t Size() const { return bytes.size(); }
    std::vector<uint8_t> bytes;
};

// Cells go out row by row, with every channel of a row before the next row.
std::vector<uint8_t> PackPattern(const Score& score, const Pattern& p)
{
    Writer w;
    for (int r = 0; r < p.rows; ++r)
        for (size_t c = 0; c < score.channels.size(); ++c) {
            const Cell& cell = p.cells[c][size_t(r)];
            // The top bit marks a packed cell and the low bits say which fields follow. C-4 with
            // instrument 1 at volume 40 becomes 0x87, 49, 1, 0x38; an empty cell is the single
            // byte 0x80.
            int flags = 0x80 | (cell.note ? 1 : 0) | (cell.instrument ? 2 : 0) | (cell.volume >= 0 ? 4 : 0) |
                        (cell.effect >= 0 ? 8 : 0) | (cell.effect >= 0 && cell.param ? 16 : 0);
            w.U8(flags);
            if (cell.note) w.U8(cell.note);
            if (cell.instrument) w.U8(cell.instrument);
            // In the volume column 0x10 to 0x50 set the volume from 0 to 64.
            if (cell.volume >= 0) w.U8(0x10 + cell.volume);
            if (cell.effect >= 0) w.U8(cell.effect);
            if (cell.effect >= 0 && cell.param) w.U8(cell.param);
        }
    return w.bytes;
}

// Lays the module out as header, patterns, then each instrument followed by its one sample. Field
// order and widths are fixed by the format, so adding or removing a write shifts everything after
// it.
std::vector<uint8_t> WriteXm(const Score& score)
{
    Writer w;
    w.Text("Extended Module: ", 17);
    w.Text(score.title, 20);
    w.U8(0x1A);
    w.Text("pebbleknot songtool", 20);
    w.U16(0x0104);
    // This field's 4 bytes, eight 16-bit fields and the 256-byte order table: 4 + 16 + 256 = 276.
    w.U32(276);  // header size, counted from this field
    w.U16(int(score.order.size()));
    w.U16(score.restart);
    w.U16(int(score.channels.size()));
    w.U16(int(score.patterns.size()));
    w.U16(int(score.instruments.size()));
    w.U16(1);  // linear frequency table
    w.U16(score.speed);
    w.U16(score.bpm);
    // The table is written at full length whatever the song's length, to match the header size.
    for (size_t i = 0; i < 256; ++i)
        w.U8(i < score.order.size() ? score.order[i] : 0);

    for (const Pattern& p : score.patterns) {
        std::vector<uint8_t> packed = PackPattern(score, p);
        // The length field has 16 bits. At 6 bytes a cell, 256 rows of 32 channels need at most
        // 49152, so this matters if the limits are raised.
        if (packed.size() > 0xFFFF)
            Fail(p.name, "pattern too large");
        // The pattern header's own size: 4 + 1 + 2 + 2.
        w.U32(9);
        w.U8(0);
        w.U16(p.rows);
        w.U16(int(packed.size()));
        w.bytes.insert(w.bytes.end(), packed.begin(), packed.end());
    }

    for (const Instrument& in : score.instruments) {
        size_t start = w.Size();
        w.U32(263);
        w.Text(in.name, 22);
        w.U8(0);
        w.U16(1);   // one sample
        w.U32(40);  // sample header size
        // Every one of the 96 keys plays sample 0, the one sample.
        for (int i = 0; i < 96; ++i)
            w.U8(0);
        for (int i = 0; i < 12; ++i) {
            bool used = size_t(i) < in.envelope.points.size();
            w.U16(used ? in.envelope.points[size_t(i)].first : 0);
            w.U16(used ? in.envelope.points[size_t(i)].second : 0);
        }
        for (int i = 0; i < 24; ++i)
            w.U16(0);  // no panning envelope
        w.U8(int(in.envelope.points.size()));
        w.U8(0);
        w.U8(in.envelope.sustain < 0 ? 0 : in.envelope.sustain);
        w.U8(0);
        w.U8(0);
        w.U8(0);
        w.U8(0);
        w.U8(0);
        // Bit 0 turns the envelope on and bit 1 its sustain point: Bass gives 3 and Arp 1. With
        // the bit clear, the 0 written above for a missing sustain has no effect.
        w.U8(in.envelope.points.empty() ? 0 : 1 | (in.envelope.sustain >= 0 ? 2 : 0));
        w.U8(0);
        w.U8(0);  // vibrato: sine
        w.U8(in.vibratoSweep);
        w.U8(in.vibratoDepth);
        w.U8(in.vibratoRate);
        w.U16(in.fadeout);
        // The fields so far take 241 bytes; the padding fills the rest of the size declared at the
        // start, where the reader expects the sample header.
        w.Pad(start + 263);

        // Lengths and loop points are in bytes, two to a frame: the bass's 512 frames become 1024.
        w.U32(uint32_t(in.pcm.size() * 2));
        w.U32(uint32_t(in.loopStart * 2));
        w.U32(uint32_t(in.loop ? in.loopLength * 2 : 0));
        w.U8(in.volume);
        w.U8(in.finetune & 0xFF);
        w.U8(0x10 | (in.loop ? 1 : 0));  // 16-bit, forward loop
        w.U8(in.pan);
        // Masking stores a negative value as a two's complement byte, as with finetune above.
        w.U8(in.relativeNote & 0xFF);
        w.U8(0);
        w.Text(in.name, 22);
        int16_t previous = 0;  // sample data is stored as differences
        for (int16_t s : in.pcm) {
            // The difference may wrap at 16 bits and still decode, since the player's sum wraps
            // too: from -30000 to 30000 is 60000, stored as -5536, and adding that gives 30000
            // again.
            w.U16(uint16_t(int16_t(s - previous)));
            previous = s;
        }
    }
    return w.bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: songtool <score> <out.xm>\n");
        return 2;
    }
    Score score = ParseScore(argv[1]);
    std::vector<uint8_t> xm = WriteXm(score);
    FILE* f = std::fopen(argv[2], "wb");
    // The close is checked as well, because buffered data may reach the disk, and fail, at that
    // point.
    if (!f || std::fwrite(xm.data(), 1, xm.size(), f) != xm.size() || std::fclose(f) != 0)
        Fail(argv[2], "cannot write");
    return 0;
}
