/*
 * Estimates the start tone of raw 16-bit audio and holds the note arithmetic of the pitch dialog.
 * DeducePitchFrequency sizes W windows of N frames from the rate, reads them as the channels'
 * mean, sums each window's enhanced autocorrelation and turns the strongest lag into whole Hz. The
 * note helpers convert between frequencies, MIDI note numbers, class with octave, and percent with
 * semitones.
 */
#include "app/optdlg/PitchAnalysis.h"

#include "engine/actions/ActionFile.h"
#include "engine/codec/FfmpegPtr.h"
#include "engine/effects/RealFFT.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int kMinWindowSize = 256;
constexpr int kMaxChannels = 64;

// L frames of the file from `start` as floats (value / 32768 through the
// resampler), the channels averaged; missing frames count as 0.
bool ReadMonoFloats(const std::wstring& path, int rate, int channels, std::int64_t start,
                    std::vector<float>& mono) {
    FilePtr file = OpenFile(path, "rb");
    if (!file)
        return false;
    std::vector<std::int16_t> raw(mono.size() * size_t(channels), 0);
    // Frames take 2 bytes per channel; a failed seek or short read leaves the zeros raw started
    // with.
    const long long offset = static_cast<long long>(start) * channels * 2;
    if (offset >= 0 && fseeko(file.get(), offset, SEEK_SET) == 0)
        (void)std::fread(raw.data(), 2, raw.size(), file.get());
    const AVChannelLayout layout = DefaultLayout(channels);
    SwrPtr swr = MakeResampler(layout, AV_SAMPLE_FMT_S16, rate, layout, AV_SAMPLE_FMT_FLT, rate);
    if (!swr)
        return false;
    std::vector<float> interleaved(raw.size());
    const uint8_t* in[] = {reinterpret_cast<const uint8_t*>(raw.data())};
    uint8_t* out[] = {reinterpret_cast<uint8_t*>(interleaved.data())};
    const int frames = static_cast<int>(mono.size());
    // Rate and layout are the same on both sides, so only the sample format changes; fewer frames
    // out counts as a failure.
    if (swr_convert(swr.get(), out, frames, in, frames) != frames)
        return false;
    for (size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += interleaved[i * size_t(channels) + size_t(c)];
        mono[i] = sum / float(channels);
    }
    return true;
}

// Subtracts time-stretched copies so that multiples of a period lose their peaks.
void PrunePeaks(std::vector<float>& processed, int half) {
    std::vector<float> copy(size_t(half) + 1, 0.0f);
    for (int i = 0; i < half; ++i) {
        // copy keeps each clipped value before it is pruned, so the stretched value at lag i is
        // the one at lag i/2, interpolated for odd i: a peak at lag p is taken out again at 2p.
        processed[size_t(i)] = std::max(processed[size_t(i)], 0.0f);
        copy[size_t(i)] = processed[size_t(i)];
        const float stretched = i % 2 == 0 ? copy[size_t(i / 2)]
                                           : (copy[size_t(i / 2)] + copy[size_t(i / 2 + 1)]) * 0.5f;
        processed[size_t(i)] = std::max(processed[size_t(i)] - stretched, 0.0f);
    }
}
} // namespace

int PitchWindowSize(int rate) {
    // Rate / 20 rounded to a power of two, at least 256: 44100 Hz gives 2205, so 2048; with
    // round(44100 / 10240) = 4 windows that makes 8192 frames, about 0.19 s.
    const double exponent = std::floor(std::log2(rate / 20.0) + 0.5);
    return std::max(kMinWindowSize, static_cast<int>(std::lround(std::pow(2.0, exponent))));
}

int PitchWindowCount(int rate, int windowSize) {
    const float count = static_cast<float>(rate) / static_cast<float>(windowSize * 5);
    return std::max(1, static_cast<int>(std::lround(count)));
}

void EnhancedAutocorrelation(const float* data, int width, int n, float* output) {
    if (!data || !output || n < 4)
        return;
    const int half = n / 2;
    const size_t count = static_cast<size_t>(n);
    std::vector<float> processed(count, 0.0f), in(count), re(count), im(count);
    // Each frame is Hann-windowed over its first n-1 values with the last set to 0; its power
    // spectrum is compressed by a cube root and transformed again, and the real parts are summed
    // over frames that overlap by half.
    for (int start = 0; start + n <= width; start += half) {
        for (int j = 0; j < n - 1; ++j)
            in[size_t(j)] =
                data[start + j] * float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * j / (n - 1)));
        in[size_t(n - 1)] = 0;
        ComputeRealFFT(n, in.data(), re.data(), im.data());
        for (int i = 0; i < n; ++i)
            in[size_t(i)] = std::pow(re[size_t(i)] * re[size_t(i)] + im[size_t(i)] * im[size_t(i)],
                                     0.33333334f);
        ComputeRealFFT(n, in.data(), re.data(), im.data());
        for (int i = 0; i < half; ++i)
            processed[size_t(i)] += re[size_t(i)];
    }
    PrunePeaks(processed, half);
    // Written reversed, so small indices hold long lags, and scaled by 1/(n/4).
    const float quarter = static_cast<float>(n / 4);
    for (int i = 0; i < half; ++i)
        output[i] = processed[size_t(half - 1 - i)] / quarter;
}

double DeducePitchFrequency(const std::wstring& path, int rate, int channels, std::int64_t start) {
    if (rate <= 0 || channels <= 0 || channels > kMaxChannels || start < 0)
        return kDefaultStartFrequency;
    const int n = PitchWindowSize(rate);
    const int windows = PitchWindowCount(rate, n);
    std::vector<float> mono(size_t(n) * size_t(windows));
    if (!ReadMonoFloats(path, rate, channels, start, mono))
        return kDefaultStartFrequency;
    const int half = n / 2;
    const size_t halfCount = static_cast<size_t>(half);
    std::vector<float> sum(halfCount, 0.0f), one(halfCount);
    for (int w = 0; w < windows; ++w) {
        EnhancedAutocorrelation(mono.data() + size_t(w) * size_t(n), n, n, one.data());
        for (int j = 0; j < half; ++j)
            sum[size_t(j)] += one[size_t(j)];
    }
    // The strongest lag wins, however loud the tone is.
    int best = 0;
    for (int j = 1; j < half; ++j)
        if (sum[size_t(j)] > sum[size_t(best)])
            best = j;
    // Output j holds lag half-1-j; integer division gives whole Hz, so lag 100 at 44100 Hz gives
    // 441. Lag 0 has no frequency and gives the default.
    const int lag = half - 1 - best;
    return lag > 0 ? double(rate / lag) : kDefaultStartFrequency;
}

double NoteOfFrequency(double frequency) {
    return 12.0 * std::log(frequency / 440.0) / std::log(2.0) + 69.0;
}

int NoteNumber(int pitchClass, int octave) {
    return (octave + 1) * 12 + pitchClass;
}

double FrequencyOfNote(int pitchClass, int octave) {
    return 440.0 * std::pow(2.0, (NoteNumber(pitchClass, octave) - 69) / 12.0);
}

namespace {
double Rounded(double note) {
    return note >= 0 ? note + 0.5 : note - 0.5;
}
} // namespace

int PitchClassOfNote(double note) {
    // Rounded half away from zero, then wrapped into 0..11: 60.4 gives class 0, and -0.6 rounds to
    // -1 and gives 11.
    const int cls = static_cast<int>(std::trunc(Rounded(note))) % 12;
    return cls < 0 ? cls + 12 : cls;
}

int OctaveOfNote(double note) {
    // For notes from 0 up this is floor(rounded note / 12) - 1: 59.6 rounds to 60 and gives octave
    // 4, 71 gives 4, 72 gives 5.
    return -1 - static_cast<int>(std::trunc(Rounded(note) / -12.0));
}

double SemitonesOfPercent(double percent) {
    // 100 percent is +12 semitones and -50 percent is -12; the range -98 .. 500 percent is about
    // -67.7 .. 31.0 semitones.
    return 12.0 * std::log((percent + 100.0) / 100.0) / std::log(2.0);
}

double PercentOfSemitones(double semitones) {
    return (std::pow(2.0, semitones / 12.0) - 1.0) * 100.0;
}
