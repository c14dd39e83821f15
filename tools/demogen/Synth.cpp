/*
 * Implements Track as a mono float buffer sized in frames at kRate per second. Note, Glide, Noise
 * and Pad each add their sound into the buffer from a start frame, so overlapping sounds mix, and
 * anything past the buffer's end is dropped. Normalise and FadeEnds then reshape the finished mix.
 * WriteWav normalises the track before writing it, so all sounds should be added first.
 */
#include "tools/demogen/Synth.h"

#include "tests/support/AudioFixtures.h"
#include "tools/demogen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Negative times clamp to frame 0 and fractions truncate; for example, 0.5 s gives 11025 frames.
std::size_t FrameAt(double seconds) {
    return static_cast<std::size_t>(std::max(0.0, seconds) * Track::kRate);
}

} // namespace

Track::Track(double seconds) : samples(FrameAt(seconds), 0.0f) {}

void Track::Note(double start, double length, double frequency, double amplitude, double decay,
                 int harmonics, double rolloff) {
    const std::size_t first = FrameAt(start);
    const std::size_t count = FrameAt(length);
    const double attack = 0.01;
    // Stops at the note's end or the buffer's end, whichever comes first, so the buffer never
    // grows.
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Rises linearly over the 10 ms attack while decaying exponentially; at t = 5 ms the
        // attack factor is 0.5.
        double envelope = std::exp(-t * decay) * std::min(1.0, t / attack);
        // A short release at the end of the note.
        envelope *= std::min(1.0, (length - t) / 0.02);
        double value = 0.0;
        double partAmplitude = 1.0;
        // Harmonic h has amplitude rolloff^(h-1); with 3 harmonics and rolloff 0.4 they are 1, 0.4
        // and 0.16. A harmonics value of zero or less adds silence.
        for (int h = 1; h <= harmonics; ++h) {
            value += partAmplitude * std::sin(kTwoPi * frequency * h * t);
            partAmplitude *= rolloff;
        }
        samples[first + i] += static_cast<float>(amplitude * envelope * value);
    }
}

void Track::Glide(double start, double length, double fromFrequency, double toFrequency,
                  double amplitude) {
    const std::size_t first = FrameAt(start);
    const std::size_t count = FrameAt(length);
    // Accumulating phase sample by sample keeps the wave continuous while its frequency changes.
    double phase = 0.0;
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double progress = t / length;
        // The glide is exponential in progress; halfway from 600 to 120 Hz it is 600·√0.2 ≈ 268
        // Hz.
        const double frequency = fromFrequency * std::pow(toFrequency / fromFrequency, progress);
        phase += kTwoPi * frequency / kRate;
        // This half-sine envelope starts and ends at zero, so the glide has no clicks.
        const double envelope = std::sin(std::numbers::pi * progress);
        samples[first + i] += static_cast<float>(amplitude * envelope * std::sin(phase));
    }
}

void Track::Noise(double start, double length, double amplitude, double smoothing, double decay,
                  unsigned seed) {
    Dice dice(seed);
    const std::size_t first = FrameAt(start);
    const std::size_t count = FrameAt(length);
    double filtered = 0.0;
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Each step moves filtered a (1 − smoothing) share of the way to a new random value, so a
        // smoothing of 0 passes the raw noise.
        filtered += (1.0 - smoothing) * ((dice.Next() * 2.0 - 1.0) - filtered);
        const double envelope = std::exp(-t * decay) * std::min(1.0, t / 0.005);
        samples[first + i] += static_cast<float>(amplitude * envelope * filtered);
    }
}

void Track::Pad(double start, double length, const std::vector<double>& frequencies,
                double amplitude) {
    const std::size_t first = FrameAt(start);
    const std::size_t count = FrameAt(length);
    // Fades last a third of the length, capped at one second.
    const double fade = std::min(1.0, length / 3.0);
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double envelope = std::min({1.0, t / fade, (length - t) / fade});
        double value = 0.0;
        for (std::size_t k = 0; k < frequencies.size(); ++k) {
            const double f = frequencies[k];
            // Two voices a little apart in pitch beat slowly against each other.
            const double wobble = 1.0 + 0.15 * std::sin(kTwoPi * (0.2 + 0.07 * k) * t);
            value += wobble * (std::sin(kTwoPi * f * t) + 0.5 * std::sin(kTwoPi * f * 1.003 * t) +
                               0.15 * std::sin(kTwoPi * f * 2.0 * t));
        }
        // Dividing by the number of voices keeps a chord's level from growing with its size.
        samples[first + i] += static_cast<float>(amplitude * envelope * value /
                                                 static_cast<double>(frequencies.size()));
    }
}

void Track::Normalise(double peak) {
    float loudest = 0.0f;
    for (const float value : samples) {
        loudest = std::max(loudest, std::fabs(value));
    }
    // A silent track is left as it is, which avoids dividing by zero.
    if (loudest <= 0.0f) {
        return;
    }
    const auto factor = static_cast<float>(peak / loudest);
    for (float& value : samples) {
        value *= factor;
    }
}

void Track::FadeEnds(double seconds) {
    // The count is capped at half the track so the two ramps never overlap; the gain i/count makes
    // the outermost samples zero.
    const std::size_t count = std::min(FrameAt(seconds), samples.size() / 2);
    for (std::size_t i = 0; i < count; ++i) {
        const auto gain = static_cast<float>(i) / static_cast<float>(count);
        samples[i] *= gain;
        samples[samples.size() - 1 - i] *= gain;
    }
}

double Semitone(int fromA4) {
    // For example, −12 gives 220 Hz and 3 gives about 523.25 Hz.
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

void WriteWav(const std::string& path, Track& track, double peak) {
    // Normalises the caller's track in place.
    track.Normalise(peak);
    WriteText(path, WavFile(track.Samples(), 1, Track::kRate, 16));
}
