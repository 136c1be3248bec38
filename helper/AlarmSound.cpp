// Synthesizing the alarm's four sounds and writing them as WAV bytes.
#include "AlarmSound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

int Code(const std::string& code) {
    if (code.size() == 1 && code[0] >= '0' && code[0] <= '3') return code[0] - '0';
    return 0;
}

// One cycle of each pattern, as a function of the time t within the cycle; `phase` carries the
// oscillator across samples so that sweeping frequencies stay smooth.
struct Oscillator {
    double phase = 0;
    double Next(double frequency) {
        phase += kTwoPi * frequency / kAlarmSampleRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        return std::sin(phase);
    }
};

// Rooster: four crowing syllables, "cock-a-doodle-doo", a harmonic-rich voice whose pitch
// rises and falls, with a fast warble; then a short pause. Cycle 2.2 s.
void Rooster(std::vector<double>& out) {
    const double cycle = 2.2;
    struct Syllable {
        double start, length, from, to;
    };
    const Syllable syllables[] = {{0.00, 0.18, 520, 700},
                                  {0.24, 0.12, 620, 660},
                                  {0.42, 0.22, 700, 880},
                                  {0.70, 0.90, 900, 560}};
    Oscillator voice, warble;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = std::fmod(static_cast<double>(i) / kAlarmSampleRate, cycle);
        double value = 0;
        for (const Syllable& s : syllables) {
            if (t < s.start || t >= s.start + s.length) continue;
            const double x = (t - s.start) / s.length;
            const double envelope = std::sin(std::numbers::pi * x);
            const double pitch = (s.from + (s.to - s.from) * x) * (1.0 + 0.03 * warble.Next(28));
            const double base = voice.Next(pitch);
            // Odd and even harmonics give the crow its raspy edge.
            const double p = voice.phase;
            value = envelope * (0.6 * base + 0.25 * std::sin(2 * p) + 0.15 * std::sin(3 * p));
        }
        out[i] = value;
    }
}

// Gong: inharmonic partials over 110 Hz, each dying away at its own rate; struck every 3 s.
void Gong(std::vector<double>& out) {
    const double cycle = 3.0;
    const double partials[][3] = {// ratio, level, decay per second
                                  {1.00, 0.55, 0.8},
                                  {2.76, 0.30, 1.4},
                                  {5.40, 0.18, 2.2},
                                  {8.93, 0.10, 3.5},
                                  {1.52, 0.20, 1.0}};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = std::fmod(static_cast<double>(i) / kAlarmSampleRate, cycle);
        const double attack = std::min(1.0, t / 0.01);
        double value = 0;
        for (const auto& partial : partials)
            value +=
                partial[1] * std::exp(-partial[2] * t) * std::sin(kTwoPi * 110.0 * partial[0] * t);
        out[i] = attack * value;
    }
}

// Drip: a short pure tone gliding up from 700 to 1,800 Hz and dying within 80 ms; one drop
// every 0.7 s, every third one a little lower.
void Drip(std::vector<double>& out) {
    const double cycle = 0.7;
    Oscillator drop;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double seconds = static_cast<double>(i) / kAlarmSampleRate;
        const double t = std::fmod(seconds, cycle);
        const long n = static_cast<long>(seconds / cycle);
        const double lower = n % 3 == 2 ? 0.8 : 1.0;
        if (t > 0.12) {
            out[i] = 0;
            continue;
        }
        const double pitch = lower * (700.0 + 1100.0 * std::min(1.0, t / 0.05));
        out[i] = std::exp(-t / 0.025) * std::min(1.0, t / 0.002) * drop.Next(pitch);
    }
}

// Computer: square-wave beeps, 80 ms on and 40 ms off, alternating 1,000 and 1,500 Hz, in
// bursts of eight with a 0.5 s gap.
void Computer(std::vector<double>& out) {
    const double beep = 0.12;
    const double cycle = 8 * beep + 0.5;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = std::fmod(static_cast<double>(i) / kAlarmSampleRate, cycle);
        const int k = static_cast<int>(t / beep);
        const double within = t - k * beep;
        if (k >= 8 || within > 0.08) {
            out[i] = 0;
            continue;
        }
        const double frequency = k % 2 == 0 ? 1000.0 : 1500.0;
        out[i] = 0.35 * (std::sin(kTwoPi * frequency * within) >= 0 ? 1.0 : -1.0);
    }
}

void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

AlarmSoundKind AlarmSoundFromCode(const std::string& code) {
    return static_cast<AlarmSoundKind>(Code(code));
}

int AlarmSecondsFromCode(const std::string& code) {
    static const int kSeconds[] = {15, 30, 60, 120};
    return kSeconds[Code(code)];
}

std::vector<std::int16_t> SynthesizeAlarm(AlarmSoundKind kind, int seconds) {
    std::vector<double> wave(static_cast<std::size_t>(seconds) * kAlarmSampleRate);
    switch (kind) {
        case AlarmSoundKind::Rooster:
            Rooster(wave);
            break;
        case AlarmSoundKind::Gong:
            Gong(wave);
            break;
        case AlarmSoundKind::Drip:
            Drip(wave);
            break;
        case AlarmSoundKind::Computer:
            Computer(wave);
            break;
    }
    std::vector<std::int16_t> samples(wave.size());
    for (std::size_t i = 0; i < wave.size(); ++i)
        samples[i] = static_cast<std::int16_t>(std::clamp(wave[i], -1.0, 1.0) * 30000.0);
    return samples;
}

std::string WavFileBytes(const std::vector<std::int16_t>& samples) {
    const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::string bytes;
    bytes.reserve(44 + dataSize);
    bytes += "RIFF";
    PutLittleEndian(bytes, 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);                    // format block size
    PutLittleEndian(bytes, 1, 2);                     // PCM
    PutLittleEndian(bytes, 1, 2);                     // mono
    PutLittleEndian(bytes, kAlarmSampleRate, 4);      // samples per second
    PutLittleEndian(bytes, kAlarmSampleRate * 2, 4);  // bytes per second
    PutLittleEndian(bytes, 2, 2);                     // bytes per frame
    PutLittleEndian(bytes, 16, 2);                    // bits per sample
    bytes += "data";
    PutLittleEndian(bytes, dataSize, 4);
    for (std::int16_t sample : samples)
        PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    return bytes;
}
