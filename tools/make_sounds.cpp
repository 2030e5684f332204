// make_sounds: synthesises the program's sounds from a list (data/sounds/sounds.list): interface
// clicks and chimes, the lobby's and credits' music and the themes' ambiances, written as 22050 Hz
// 16-bit mono wave files.
#include <cmath>
#include <cstring>

#include "tools/media_tool.h"

// Each list line becomes one file: main finds the style named by the second word in a table and
// hands the remaining words to that style's function, which checks their number and fills a vector
// of doubles. Struck tones from AddStrike and seeded Noise are shared between styles. Levels
// inside a style matter only relative to each other, since WaveFile scales the finished sound to
// one peak before rounding to 16 bits. A style that returns false or leaves the vector empty ends
// the run with status 1; files written before that stay.
static const char kUsage[] =
    "usage: make_sounds --out FOLDER LIST...\n"
    "Writes each sound the lists name into FOLDER (see the list's own comments for its styles);\n"
    "a name ending in .raw gets the samples without the wave header.\n";

static const int kRate = 22050;
static const double kPi = 3.14159265358979323846;

// ---- building blocks

struct Noise {
    uint32_t seed;
    double Next() { // -1 to 1
        // The product wraps modulo 2^32, and the sequence depends on the seed alone, so the same
        // list gives the same noise on each run.
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, 0 to 16777215; dividing by 2^23 and subtracting 1 maps them
        // from -1 to just below 1.
        return (double)(seed >> 8) / (double)(1u << 23) - 1.0;
    }
};

// A struck tone: a sine and its octave, with a fast attack and an exponential decay.
static void AddStrike(std::vector<double>* out, size_t at, double hz, double seconds, double level) {
    size_t n = (size_t)(seconds * kRate);
    // The buffer only grows, and the loop adds to what is there, so strikes may overlap and come
    // in any order.
    if (out->size() < at + n) out->resize(at + n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        double t = (double)i / kRate;
        // The level rises over 4 ms so the tone does not start with a click, and falls to e^-5,
        // about 0.7 %, at the end whatever the length, so the cut there is hardly heard.
        double envelope = std::min(1.0, t / 0.004) * std::exp(-t * 5.0 / seconds);
        // The amplitudes 1, 0.3 and 0.1 add up to the 1.4 divided out below, which keeps the
        // strike within level.
        double v = std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t) + 0.1 * std::sin(6 * kPi * hz * t);
        (*out)[at + i] += level * envelope * v / 1.4;
    }
}

// Turns a sharp-style name and octave into equal-tempered hertz: A4 has i = 9 and gives 440, C4
// gives 440 * 2^(-9/12), about 261.6. Flats, lower case and a missing octave give 0, which Tune
// takes as a bad note.
static double NoteHz(const std::string& name) {
    static const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    size_t digits = name.find_first_of("0123456789");
    if (digits == std::string::npos) return 0;
    std::string letter = name.substr(0, digits);
    int octave = std::atoi(name.c_str() + digits);
    for (int i = 0; i < 12; ++i)
        if (letter == kNames[i]) return 440.0 * std::pow(2.0, (octave - 4) + (i - 9) / 12.0);
    return 0;
}

// Folds everything past length back onto the start, so the sound loops without a seam.
static void WrapToLoop(std::vector<double>* s, size_t length) {
    if (s->size() <= length) {
        s->resize(length, 0.0);
        return;
    }
    // With a length of 100, sample 250 is added to sample 50, so a tail longer than the loop wraps
    // several times. The samples read lie past length and the ones written before it, so nothing
    // is added twice.
    for (size_t i = length; i < s->size(); ++i) (*s)[i % length] += (*s)[i];
    s->resize(length);
}

// ---- the styles

static bool Click(const std::vector<std::string>& p, std::vector<double>* s) {
    if (p.size() != 2) return false;
    double hz = std::atof(p[0].c_str()), ms = std::atof(p[1].c_str());
    AddStrike(s, 0, hz, ms / 1000.0, 0.6);
    Noise noise{7};
    // The burst of noise lasts 60 samples, about 2.7 ms, and fades linearly to nothing.
    for (size_t i = 0; i < s->size() && i < 60; ++i) (*s)[i] += 0.25 * noise.Next() * (1.0 - i / 60.0);
    return true;
}

static bool Chime(const std::vector<std::string>& p, std::vector<double>* s) {
    if (p.size() < 2) return false;
    double step = std::atof(p[0].c_str()) / 1000.0;
    // The first parameter is the spacing in milliseconds, the others are frequencies in hertz.
    // Each strike lasts four steps and so rings over the next three.
    for (size_t i = 1; i < p.size(); ++i)
        AddStrike(s, (size_t)((i - 1) * step * kRate), std::atof(p[i].c_str()), step * 4, 0.45);
    return true;
}

static bool Sweep(const std::vector<std::string>& p, std::vector<double>* s) {
    if (p.size() != 3) return false;
    double from = std::atof(p[0].c_str()), to = std::atof(p[1].c_str()), seconds = std::atof(p[2].c_str()) / 1000.0;
    size_t n = (size_t)(seconds * kRate);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = (double)i / (double)n;
        // The phase is summed sample by sample because the frequency changes; multiplying the
        // current frequency by the time would bend the pitch further than the parameters ask.
        phase += 2 * kPi * (from + (to - from) * t) / kRate;
        double envelope = std::sin(kPi * t);
        s->push_back(0.5 * envelope * std::sin(phase));
    }
    return true;
}

static bool Thud(const std::vector<std::string>& p, std::vector<double>* s) {
    if (p.size() != 2) return false;
    double hz = std::atof(p[0].c_str()), seconds = std::atof(p[1].c_str()) / 1000.0;
    size_t n = (size_t)(seconds * kRate);
    Noise noise{3};
    double low = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = (double)i / kRate;
        // A one-pole low-pass: low moves 8 % of the way to each new noise value, which leaves a
        // dull rumble.
        low += 0.08 * (noise.Next() - low);
        // The factor falls from 1 to 0.7, but it is multiplied by t again in the sine, so the
        // pitch at a given moment falls from hz to 0.4 hz.
        double bend = hz * (1.0 - 0.3 * t / seconds);
        s->push_back((0.6 * std::sin(2 * kPi * bend * t) + 0.5 * low) * std::exp(-t * 6.0 / seconds));
    }
    return true;
}

static bool Tune(const std::vector<std::string>& p, std::vector<double>* s) {
    if (p.size() < 2) return false;
    // At 120 a minute an eighth lasts 0.25 s, which is 5512 samples once truncated.
    double beat = 60.0 / std::atof(p[0].c_str()) / 2; // notes are eighths
    size_t at = 0, beats = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        std::string note = p[i];
        int length = 1;
        // The suffix "x2" doubles a note's length: "A4x2" is A4 held for two eighths.
        if (note.size() > 2 && note.compare(note.size() - 2, 2, "x2") == 0) {
            length = 2;
            note.resize(note.size() - 2);
        }
        double hz = note == "-" ? 0 : NoteHz(note);
        // A rest also has 0 hertz, so the name is tested too, to tell it from an unknown note.
        if (note != "-" && hz == 0) return false;
        if (hz > 0) AddStrike(s, at, hz, beat * length * 3, 0.35);
        // A bass note on every bar of four eighths: the melody's note two octaves down.
        if (beats % 4 == 0 && hz > 0) AddStrike(s, at, hz / 4, beat * 6, 0.25);
        // Rests advance the time as well. The bass sounds only where a note starts on a multiple
        // of four eighths, so a rest there, or a double note held across it, leaves it out.
        at += (size_t)(beat * length * kRate);
        beats += (size_t)length;
    }
    // Strikes ring for three times their length and the bass for six eighths, so the last ones run
    // past the end and are folded onto the opening.
    WrapToLoop(s, at);
    return true;
}

static bool Ambiance(const std::vector<std::string>& p, std::vector<double>* s) {
    if (p.size() != 3) return false;
    Noise noise{(uint32_t)std::atoi(p[0].c_str()) * 2654435761u};
    double root = std::atof(p[1].c_str()), seconds = std::atof(p[2].c_str());
    size_t n = (size_t)(seconds * kRate);
    const double kChord[] = {1.0, 1.5, 2.0, 2.52, 3.0};
    double lfoRate[5];
    // The draw lies between 0.05 and 0.15, so rate times seconds lies between 0.6 and 1.8, and
    // rounding gives each voice one or two swells whatever the length.
    for (double& r : lfoRate) r = (0.05 + 0.1 * (noise.Next() + 1) / 2) / seconds * 12; // whole cycles per loop
    s->assign(n, 0.0);
    double wind = 0, gust = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = (double)i / kRate;
        double v = 0;
        for (int k = 0; k < 5; ++k) {
            // Each voice swells and fades a whole number of times over the loop.
            double cycles = std::round(lfoRate[k] * seconds);
            if (cycles < 1) cycles = 1;
            double swell = 0.5 + 0.5 * std::sin(2 * kPi * cycles * t / seconds + k);
            double hz = root * kChord[k];
            // For example, a root of 110 and 8 s put the fourth voice at 277.2 Hz, or 2217.6
            // periods; it becomes 2218 periods, 277.25 Hz.
            hz = std::round(hz * seconds) / seconds; // whole periods per loop: no seam
            v += 0.12 * swell * std::sin(2 * kPi * hz * t);
        }
        wind += 0.02 * (noise.Next() - wind);
        gust = 0.6 + 0.4 * std::sin(2 * kPi * 2 * t / seconds);
        (*s)[i] = v + 0.6 * wind * gust;
    }
    return true;
}

// ---- the wave file

static std::vector<uint8_t> WaveFile(const std::vector<double>& s) {
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    // The loudest sample lands at 0.8 of full scale, about 26214; silence, such as a tune of
    // rests, keeps a scale of 0 instead of dividing by zero.
    double scale = peak > 0 ? 0.8 / peak : 0;
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    uint32_t data = (uint32_t)s.size() * 2;
    // The size field leaves out the first 8 bytes: the other 36 bytes of the header plus the
    // samples. main cuts 44 bytes for ".raw" names, so the header must keep that length.
    media::PutLe(&out, 36 + data, 4);
    for (char c : std::string("WAVEfmt ")) out.push_back((uint8_t)c);
    media::PutLe(&out, 16, 4);
    media::PutLe(&out, 1, 2);
    media::PutLe(&out, 1, 2);
    media::PutLe(&out, kRate, 4);
    media::PutLe(&out, kRate * 2, 4);
    media::PutLe(&out, 2, 2);
    media::PutLe(&out, 16, 2);
    for (char c : std::string("data")) out.push_back((uint8_t)c);
    media::PutLe(&out, data, 4);
    for (double v : s) media::PutLe(&out, (uint32_t)(int16_t)std::lrint(v * scale * 32767.0), 2);
    return out;
}

int main(int argc, char** argv) {
    media::CommandLine line = media::ParseCommandLine(argc, argv, kUsage, {"--out"});
    const std::string& out = line.One("--out");
    if (out.empty() || line.operands.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const struct {
        const char* style;
        bool (*make)(const std::vector<std::string>&, std::vector<double>*);
    } kStyles[] = {{"click", Click}, {"chime", Chime},   {"sweep", Sweep},
                   {"thud", Thud},   {"tune", Tune},     {"ambiance", Ambiance}};
    for (const std::string& list : line.operands) {
        std::vector<media::ListLine> lines;
        std::string error;
        if (!media::ReadListFile(list, &lines, &error)) {
            std::fprintf(stderr, "make_sounds: %s\n", error.c_str());
            return 1;
        }
        for (const media::ListLine& l : lines) {
            bool made = false;
            std::vector<double> samples;
            // ReadListFile drops empty lines, so there is at least one word. A line with only a
            // name starts at 1, the end of its words, and gets no parameters rather than a start
            // past the end.
            std::vector<std::string> params(l.words.begin() + (l.words.size() > 1 ? 2 : 1), l.words.end());
            for (const auto& style : kStyles)
                if (l.words.size() > 1 && l.words[1] == style.style) made = style.make(params, &samples);
            if (!made || samples.empty()) {
                std::fprintf(stderr, "make_sounds: %s:%d: unknown style or bad parameters\n", list.c_str(), l.number);
                return 1;
            }
            std::vector<uint8_t> bytes = WaveFile(samples);
            const std::string& name = l.words[0];
            // A ".raw" sound is the samples alone, as the archives keep voice items.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".raw") == 0) bytes.erase(bytes.begin(), bytes.begin() + 44);
            if (!media::WriteBytes((std::filesystem::path(out) / name).string(), bytes)) {
                std::fprintf(stderr, "make_sounds: cannot write %s\n", l.words[0].c_str());
                return 1;
            }
        }
    }
    return 0;
}
