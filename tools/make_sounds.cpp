// Writes the game's sound effects as WAV files (16-bit mono PCM, 44.1 kHz)
// into the folder given as the only argument:
//   roll.wav     a rattle of a few clicks, the die tumbling and settling
//   move.wav     a soft wooden knock, a piece set down
//   capture.wav  a sharper hit in two falling tones, a piece knocked off
//   finish.wav   a short rising chime, a piece brought home
//   end.wav      a little fanfare, the end of the game
//
// The WAV files it writes are committed and embedded; this program only has
// to run again when the sounds change:
//   cmake --build <build> --target tavrin_make_sounds
//   <build>/tools/tavrin_make_sounds <repo>/assets/sounds
// Every sample comes from plain arithmetic on the fixed parameters below and
// a fixed-seed noise generator, so every run writes the same bytes. Each
// sound is scaled to a modest peak, well below full scale, and starts and
// ends at silence so that playback never clicks.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr double Pi = std::numbers::pi;

using Samples = std::vector<double>;

Samples silence(double seconds)
{
    return Samples(size_t(std::lround(seconds * Rate)), 0.0);
}

// Noise in [-1, 1) from a 32-bit xorshift generator with its own seed, the
// same sequence on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return double(state_ >> 8) / double(1u << 23) - 1.0;
    }

private:
    std::uint32_t state_;
};

// Adds a sine of `freq` Hz starting at `start` seconds with amplitude `amp`
// that dies away exponentially with time constant `decay` seconds: the ring
// of one mode of a struck body.
void addRing(Samples &s, double start, double freq, double amp, double decay)
{
    const size_t first = size_t(std::lround(start * Rate));
    for (size_t i = first; i < s.size(); ++i) {
        const double t = double(i - first) / Rate;
        const double envelope = amp * std::exp(-t / decay);
        if (envelope < 1e-6)
            break;
        s[i] += envelope * std::sin(2 * Pi * freq * t);
    }
}

// Adds a burst of noise starting at `start`, dying away with time constant
// `decay`: the contact of a strike. `brightness` in (0, 1] is the weight of
// a one-pole low-pass filter; smaller is duller.
void addBurst(Samples &s, Noise &noise, double start, double amp, double decay, double brightness)
{
    const size_t first = size_t(std::lround(start * Rate));
    double filtered = 0;
    for (size_t i = first; i < s.size(); ++i) {
        const double t = double(i - first) / Rate;
        const double envelope = amp * std::exp(-t / decay);
        if (envelope < 1e-6)
            break;
        filtered += brightness * (noise.next() - filtered);
        s[i] += envelope * filtered;
    }
}

// One mode of a struck body: frequency as a multiple of the strike's pitch,
// amplitude and decay time constant.
struct Mode {
    double ratio;
    double amp;
    double decay;
};

void addStrike(Samples &s, double start, double pitch, double amp, const std::vector<Mode> &modes)
{
    for (const Mode &m : modes)
        addRing(s, start, pitch * m.ratio, amp * m.amp, m.decay);
}

// Adds a held note of a brass-like voice: harmonics falling off as 1/n^1.3,
// a quick attack, a slow sag, a light vibrato that sets in after the attack,
// and a smooth release at the end of `length` seconds.
void addHorn(Samples &s, double start, double length, double freq, double amp)
{
    constexpr double Attack = 0.018, Release = 0.07;
    const size_t first = size_t(std::lround(start * Rate));
    const size_t count = size_t(std::lround(length * Rate));
    double phase = 0;
    for (size_t k = 0; k < count && first + k < s.size(); ++k) {
        const double t = double(k) / Rate;
        double envelope = amp * std::exp(-t / 1.4);
        if (t < Attack)
            envelope *= 0.5 - 0.5 * std::cos(Pi * t / Attack);
        if (t > length - Release)
            envelope *= 0.5 + 0.5 * std::cos(Pi * (t - (length - Release)) / Release);
        const double vibrato = 1 + 0.004 * std::min(1.0, t / 0.25) * std::sin(2 * Pi * 5.5 * t);
        phase += 2 * Pi * freq * vibrato / Rate;
        double v = 0;
        for (int n = 1; n <= 6; ++n)
            v += std::sin(n * phase) / std::pow(n, 1.3);
        s[first + k] += envelope * v;
    }
}

// Scales the sound to `peak` (a fraction of full scale) and shapes its first
// `fadeIn` and last `fadeOut` seconds with half cosines, so it starts and
// ends at exactly zero.
void finish(Samples &s, double peak, double fadeIn, double fadeOut)
{
    double highest = 0;
    for (double v : s)
        highest = std::max(highest, std::abs(v));
    const double gain = highest > 0 ? peak / highest : 0;
    const size_t in = size_t(std::lround(fadeIn * Rate));
    const size_t out = size_t(std::lround(fadeOut * Rate));
    for (size_t i = 0; i < s.size(); ++i) {
        double g = gain;
        if (i < in)
            g *= 0.5 - 0.5 * std::cos(Pi * double(i) / double(in));
        const size_t fromEnd = s.size() - 1 - i;
        if (fromEnd < out)
            g *= 0.5 - 0.5 * std::cos(Pi * double(fromEnd) / double(out));
        s[i] *= g;
    }
}

Samples roll()
{
    Samples s = silence(0.42);
    Noise noise(0x5eed1u);
    // The die's knocks come irregularly and end with the louder one of it
    // landing on its face; each rings briefly at its own pitch.
    struct Click {
        double at, pitch, amp;
    };
    const Click clicks[] = {
        {0.004, 2400, 0.85}, {0.058, 2950, 0.65}, {0.121, 2200, 0.8},
        {0.168, 3100, 0.6},  {0.242, 2650, 0.75}, {0.322, 2500, 1.0},
    };
    const std::vector<Mode> die = {{1.0, 1.0, 0.006}, {1.53, 0.55, 0.004}, {0.14, 0.5, 0.012}};
    for (const Click &c : clicks) {
        addBurst(s, noise, c.at, 0.7 * c.amp, 0.0025, 0.55);
        addStrike(s, c.at, c.pitch, c.amp, die);
    }
    finish(s, 0.45, 0.002, 0.03);
    return s;
}

Samples move()
{
    Samples s = silence(0.2);
    Noise noise(0x4b0c3u);
    // Wood: a few inharmonic modes, the higher ones dying first, and a dull
    // contact noise.
    addBurst(s, noise, 0.002, 0.25, 0.002, 0.25);
    addStrike(s, 0.002, 190, 1.0, {{1.0, 1.0, 0.045}, {2.16, 0.6, 0.028}, {4.58, 0.35, 0.014}, {8.05, 0.15, 0.008}});
    finish(s, 0.35, 0.002, 0.04);
    return s;
}

Samples capture()
{
    Samples s = silence(0.38);
    Noise noise(0xc4a7u);
    // Two hits: a bright one, then a lower one, each with a sharp contact.
    const std::vector<Mode> hit = {{1.0, 1.0, 0.03}, {2.25, 0.5, 0.012}, {0.5, 0.45, 0.045}};
    addBurst(s, noise, 0.002, 0.5, 0.003, 0.9);
    addStrike(s, 0.002, 1180, 1.0, hit);
    addBurst(s, noise, 0.112, 0.3, 0.003, 0.7);
    addStrike(s, 0.112, 785, 1.0, hit);
    finish(s, 0.5, 0.002, 0.05);
    return s;
}

Samples finishChime()
{
    Samples s = silence(0.72);
    // C6, E6, G6, C7, each a small bell with a slightly sharp upper partial.
    const std::vector<Mode> bell = {{1.0, 1.0, 0.25}, {2.0, 0.35, 0.12}, {3.0, 0.12, 0.06}, {4.2, 0.06, 0.03}};
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int i = 0; i < 4; ++i)
        addStrike(s, 0.003 + 0.085 * i, notes[i], 1.0, bell);
    finish(s, 0.4, 0.002, 0.12);
    return s;
}

Samples fanfare()
{
    Samples s = silence(1.72);
    // Three quick G4s, a C5, then a held C major chord.
    addHorn(s, 0.000, 0.11, 392.0, 1.0);
    addHorn(s, 0.130, 0.11, 392.0, 1.0);
    addHorn(s, 0.260, 0.11, 392.0, 1.0);
    addHorn(s, 0.390, 0.26, 523.25, 1.0);
    for (double f : {523.25, 659.25, 783.99})
        addHorn(s, 0.670, 1.03, f, 0.6);
    finish(s, 0.45, 0.003, 0.08);
    return s;
}

void put16(std::string &out, unsigned v)
{
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}

void put32(std::string &out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The bytes of a canonical 44-byte-header WAV file of the samples.
std::string wav(const Samples &s)
{
    const std::uint32_t dataBytes = std::uint32_t(s.size() * 2);
    std::string out;
    out += "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);       // fmt chunk size
    put16(out, 1);        // PCM
    put16(out, 1);        // mono
    put32(out, Rate);     // frames per second
    put32(out, Rate * 2); // bytes per second
    put16(out, 2);        // bytes per frame
    put16(out, 16);       // bits per sample
    out += "data";
    put32(out, dataBytes);
    for (double v : s) {
        const long q = std::clamp(std::lround(v * 32767.0), -32767L, 32767L);
        put16(out, unsigned(std::uint16_t(std::int16_t(q))));
    }
    return out;
}

bool write(const std::string &folder, const char *name, const Samples &s)
{
    const std::string path = folder + "/" + name;
    const std::string bytes = wav(s);
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "%s: write failed\n", path.c_str());
        return false;
    }
    std::printf("%s: %.3f s\n", path.c_str(), double(s.size()) / Rate);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = write(folder, "roll.wav", roll()) && write(folder, "move.wav", move())
                    && write(folder, "capture.wav", capture()) && write(folder, "finish.wav", finishChime())
                    && write(folder, "end.wav", fanfare());
    return ok ? 0 : 1;
}
