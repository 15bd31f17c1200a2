/*
 * Runs a spectral noise gate over part of an interleaved float file. ProcessFile resets every
 * channel's state and streams the selection through FeedSelection, which splits each chunk by
 * channel for FeedSamples. Each completed window is analysed into the newest history record, then
 * either summed into the profile or passed to Process. Process marks bins as noise against the
 * profile's means, shapes the gains over time and, once the window is the oldest record,
 * resynthesises it by inverse FFT and overlap-add. Reduced frames are written as they appear, and
 * Flush drains the windows still held; a capture ends by folding its sums into the profile's
 * means.
 */
#include "engine/effects/CNoiseReducer.h"

#include "engine/actions/ActionFile.h"
#include "engine/actions/CopyFrames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Frames per read: small enough that a cancel is seen within a few milliseconds.
constexpr unsigned kChunkFrames = 16384;

// Generalised cosine window c0 + c1 cos x + c2 cos 2x with x = 2πi/n, periodic rather than
// symmetric. For c = {0.5, -0.5, 0} and n = 4 it gives 0, 0.5, 1, 0.5 before scaling.
std::vector<float> MakeWindow(const double (&c)[3], int n, double scale) {
    std::vector<float> w(n);
    for (int i = 0; i < n; ++i) {
        const double x = 2.0 * M_PI * i / n;
        w[i] = static_cast<float>((c[0] + c[1] * std::cos(x) + c[2] * std::cos(2 * x)) * scale);
    }
    return w;
}

// Coefficients of a constant window of 1: multiplying by it changes nothing, so no synthesis
// window is stored for it.
bool IsPlainWindow(const double (&c)[3]) {
    return c[0] == 1.0 && c[1] == 0.0 && c[2] == 0.0;
}

} // namespace

CNoiseReducer::CNoiseReducer(double rate, int channels, const NoiseReductionSettings& settings,
                             ProgressFn progress)
    : m_channels(channels), m_profiling(settings.doProfile != 0),
      m_windowSize(settings.WindowSize()), m_spectrumSize(m_windowSize / 2 + 1),
      m_freqSmoothingBins(static_cast<int>(settings.freqSmoothingBands)),
      m_reductionChoice(settings.reductionChoice), m_method(settings.method),
      m_stepsPerWindow(settings.StepsPerWindow()), m_stepSize(m_windowSize / m_stepsPerWindow),
      m_sensitivityFactor(std::log(10.0) * settings.sensitivity), m_progress(std::move(progress)) {
    // Blocks are counted in steps, plus one. An attack of 0.02 s at 44100 Hz with a step of 512
    // gives 882 / 512, truncated to 1, so 2 blocks.
    m_attackBlocks = static_cast<int>(settings.attackTime * rate / m_stepSize) + 1;
    m_releaseBlocks = static_cast<int>(settings.releaseTime * rate / m_stepSize) + 1;
    // The noise gain in dB becomes an amplitude factor: 12 dB gives 10^-0.6, about 0.251. The
    // per-block factors split that fall over the attack or release blocks; with 2 attack blocks
    // each factor is about 0.501, and two steps from 1 reach 0.251.
    m_noiseAttenFactor = static_cast<float>(std::pow(10.0, -settings.noiseGain / 20.0));
    m_oneBlockAttack =
        static_cast<float>(std::pow(10.0, -settings.noiseGain / m_attackBlocks / 20.0));
    m_oneBlockRelease =
        static_cast<float>(std::pow(10.0, -settings.noiseGain / m_releaseBlocks / 20.0));
    // Methods 0 and 1 examine one window more than the steps per window. Any other method examines
    // about 0.05 s worth of steps, and never fewer than 2.
    if (m_method == 0 || m_method == 1)
        m_windowsToExamine = m_stepsPerWindow + 1;
    else
        m_windowsToExamine =
            std::max(2, static_cast<int>(rate * static_cast<double>(0.05f) / m_stepSize));
    // The judged window sits in the middle of those examined. The history must also reach m_center
    // + m_attackBlocks so the attack can open gains that far back; a capture keeps only the newest
    // window.
    m_center = m_windowsToExamine / 2;
    m_historyLen = m_profiling ? 1 : std::max(m_windowsToExamine, m_center + m_attackBlocks);

    const NoiseWindowType& type = GetNoiseWindowType(settings.windowType);
    // The scale divides by the overlap count and the type's product constant. Only types 1 and 4
    // apply it to the analysis window, and type 0 has no analysis window at all.
    const double scale = 1.0 / (m_stepsPerWindow * type.productConstant);
    const bool scaleAnalysis = settings.windowType == 1 || settings.windowType == 4;
    if (settings.windowType != 0)
        m_analysisWindow = MakeWindow(type.analysis, m_windowSize, scaleAnalysis ? scale : 1.0);
    // Type 6 synthesises with scale divided by its analysis window, so the two windows multiply to
    // a constant. A capture never synthesises, so it builds no synthesis window.
    if (!m_profiling && settings.windowType == 6) {
        m_synthesisWindow.resize(m_windowSize);
        for (int i = 0; i < m_windowSize; ++i)
            m_synthesisWindow[i] = static_cast<float>(scale / m_analysisWindow[i]);
    } else if (!m_profiling && !IsPlainWindow(type.synthesis)) {
        m_synthesisWindow = MakeWindow(type.synthesis, m_windowSize, scale);
    }
    m_fft = GetRealFFTSetup(m_windowSize);
    m_fftBuffer.resize(m_windowSize);
    m_channelStates.resize(std::max(1, channels));
}

void CNoiseReducer::Reset(Channel& ch) const {
    // Every record starts as silence with its gains at the attenuation. real and imag have one
    // slot fewer than the spectrum because the top bin's value is kept in imag[0].
    ch.history.assign(m_historyLen, Record{std::vector<float>(m_spectrumSize, 0.0f),
                                           std::vector<float>(m_spectrumSize, m_noiseAttenFactor),
                                           std::vector<float>(m_spectrumSize - 1, 0.0f),
                                           std::vector<float>(m_spectrumSize - 1, 0.0f)});
    ch.inBuffer.assign(m_windowSize, 0.0f);
    ch.outAccum.assign(m_windowSize, 0.0f);
    ch.samplesFed = 0;
    // When reducing, the input buffer starts with windowSize - stepSize zeros, so the first window
    // completes after a single step of real samples.
    ch.inputPos = m_profiling ? 0 : m_windowSize - m_stepSize;
    // Negative counts mark windows whose output is not yet due. With 4 steps per window and a
    // history of 5 the count starts at -7. Windows -7 to -4 only fill the history. Synthesis
    // starts at -3, when the first window is the oldest record. Blocks -3 to -1 hold only the
    // leading zeros and are dropped, and output starts at 0. A capture starts at 0.
    ch.outStepCount = (m_profiling ? 1 : 2 - m_stepsPerWindow) - m_historyLen;
}

bool CNoiseReducer::ProcessFile(const std::wstring& floatPath, const std::wstring& outPath,
                                Statistics& profile, int64_t firstFrame, int64_t frameCount) {
    if (m_channels < 1 || firstFrame < 0 || frameCount < 0)
        return false;
    // The profile is held by pointer for the whole pass: reducing reads its means, and a capture
    // adds to its sums.
    m_stats = &profile;
    for (Channel& ch : m_channelStates)
        Reset(ch);
    FilePtr in = OpenFile(floatPath, "rb");
    if (!in)
        return false;
    if (m_profiling) {
        // A capture writes no audio: its windows' power sums are folded into the profile once, at
        // the end.
        if (!FeedSelection(in.get(), firstFrame, frameCount, nullptr))
            return false;
        FoldPassIntoProfile();
        return true;
    }
    const unsigned frameBytes = 4u * static_cast<unsigned>(m_channels);
    const uint64_t first = static_cast<uint64_t>(firstFrame);
    FilePtr out = OpenFile(outPath, "wb");
    // The copies around the selection heed a stop too, at the progress they stand at.
    const auto goingAt = [this](double fraction) {
        return [this, fraction] { return !m_progress || m_progress(fraction); };
    };
    const bool ok = out &&
                    CopyFrames(in.get(), 0, out.get(), first, frameBytes, goingAt(0.0)) >= 0 &&
                    FeedSelection(in.get(), firstFrame, frameCount, out.get()) &&
                    CopyFrames(in.get(), first + frameCount, out.get(), kAllFrames, frameBytes,
                               goingAt(0.99)) >= 0;
    return CloseChecked(out) && ok;
}

// Reads the selection in chunks, feeding each channel its own samples; when reducing, the
// cleaned frames go to out as they come, then the tail of the analysis is flushed.
bool CNoiseReducer::FeedSelection(FILE* in, int64_t firstFrame, int64_t frameCount, FILE* out) {
    std::vector<float> samples(kChunkFrames);
    std::vector<std::vector<float>> produced(m_channels);
    int64_t written = 0;
    bool ok = true;
    // samples holds one chunk of one channel. samplesFed counts only real input, never Flush's
    // zeros.
    const int64_t read =
        ReadFrames(in, static_cast<uint64_t>(firstFrame), static_cast<uint64_t>(frameCount),
                   kChunkFrames, 4u * static_cast<unsigned>(m_channels),
                   [&](void* data, unsigned frames, unsigned, uint64_t readSoFar) {
                       const float* chunk = static_cast<const float*>(data);
                       for (int c = 0; c < m_channels; ++c) {
                           for (unsigned i = 0; i < frames; ++i)
                               samples[i] = chunk[static_cast<size_t>(i) * m_channels + c];
                           m_channelStates[c].samplesFed += frames;
                           FeedSamples(m_channelStates[c], samples.data(), frames, produced[c]);
                       }
                       // Whatever the channels produced from this chunk is written now. The
                       // fraction reported is what was read before this chunk, so the first chunk
                       // reports 0.
                       ok = !out || WriteInterleaved(out, produced, written, frameCount);
                       const double done = static_cast<double>(readSoFar - frames) / frameCount;
                       ok = ok && (!m_progress || m_progress(done));
                       return ok;
                   });
    return ok && read >= 0 && (!out || Flush(out, written, frameCount));
}

bool CNoiseReducer::Flush(FILE* out, int64_t& written, int64_t frameCount) {
    // Zeros are fed one step at a time until each channel has put out as much as it took in.
    const std::vector<float> zeros(m_stepSize, 0.0f);
    std::vector<std::vector<float>> produced(m_channels);
    for (int c = 0; c < m_channels; ++c) {
        Channel& ch = m_channelStates[c];
        while (ch.outStepCount * m_stepSize < ch.samplesFed)
            FeedSamples(ch, zeros.data(), zeros.size(), produced[c]);
    }
    // Writing stops at the selection's length, so output from the padding past it is dropped: a
    // 1000-frame selection writes at most 1000 frames.
    return WriteInterleaved(out, produced, written,
                            std::min(frameCount, m_channelStates[0].samplesFed));
}

bool CNoiseReducer::WriteInterleaved(FILE* out, std::vector<std::vector<float>>& perChannel,
                                     int64_t& written, int64_t frameCount) {
    // Channel 0's count stands for every channel, since all are fed the same number of samples.
    // Frames past frameCount are cut, and every channel's buffer is emptied, those frames
    // included.
    const int64_t frames =
        std::min<int64_t>(perChannel[0].size(), std::max<int64_t>(0, frameCount - written));
    m_scratch.resize(frames * m_channels);
    for (int c = 0; c < m_channels; ++c)
        for (int64_t i = 0; i < frames; ++i)
            m_scratch[i * m_channels + c] = perChannel[c][i];
    for (std::vector<float>& v : perChannel)
        v.clear();
    written += frames;
    return frames == 0 ||
           fwrite(m_scratch.data(), 4 * m_channels, frames, out) == static_cast<size_t>(frames);
}

void CNoiseReducer::FeedSamples(Channel& ch, const float* samples, size_t count,
                                std::vector<float>& out) {
    size_t used = 0;
    // A new window is taken only while outStepCount * stepSize is below samplesFed. This is also
    // what ends Flush once the output has caught up with the input.
    while (used < count && ch.outStepCount * m_stepSize < ch.samplesFed) {
        const size_t n = std::min<size_t>(m_windowSize - ch.inputPos, count - used);
        std::copy_n(samples + used, n, ch.inBuffer.begin() + ch.inputPos);
        used += n;
        ch.inputPos += static_cast<int>(n);
        if (ch.inputPos < m_windowSize)
            continue;
        Analyse(ch);
        if (m_profiling) {
            // A capture sums the power of the window just analysed, history[0], bin by bin.
            ++m_stats->trackWindows;
            const std::vector<float>& power = ch.history[0].spectrum;
            for (int b = 0; b < m_spectrumSize; ++b)
                m_stats->sums[b] += power[b];
        } else {
            Process(ch, out);
        }
        ++ch.outStepCount;
        // The oldest record moves to slot 0, where the next window overwrites it. The input slides
        // one step, so the next window overlaps this one by windowSize - stepSize samples.
        std::rotate(ch.history.begin(), ch.history.end() - 1, ch.history.end());
        std::copy(ch.inBuffer.begin() + m_stepSize, ch.inBuffer.end(), ch.inBuffer.begin());
        ch.inputPos -= m_stepSize;
    }
}

void CNoiseReducer::Analyse(Channel& ch) {
    if (m_analysisWindow.empty())
        std::copy(ch.inBuffer.begin(), ch.inBuffer.end(), m_fftBuffer.begin());
    else
        for (int i = 0; i < m_windowSize; ++i)
            m_fftBuffer[i] = ch.inBuffer[i] * m_analysisWindow[i];
    // The forward transform leaves the bins packed: bin k's real and imaginary parts sit at
    // bitReversed[k] and the slot after it. DC is in slot 0 and the real top bin in slot 1, which
    // is why imag[0] holds the top bin.
    RealFFTForward(m_fftBuffer.data(), *m_fft);

    Record& rec = ch.history[0];
    const int last = m_spectrumSize - 1;
    for (int k = 1; k < last; ++k) {
        const int at = m_fft->bitReversed[k];
        const float re = m_fftBuffer[at], im = m_fftBuffer[at + 1];
        rec.real[k] = re;
        rec.imag[k] = im;
        rec.spectrum[k] = re * re + im * im;
    }
    rec.real[0] = m_fftBuffer[0];
    rec.spectrum[0] = m_fftBuffer[0] * m_fftBuffer[0];
    rec.imag[0] = m_fftBuffer[1];
    rec.spectrum[last] = m_fftBuffer[1] * m_fftBuffer[1];
    // Gains start at the attenuation, so Process only has to open the bins that are not noise;
    // isolating sets every gain itself.
    if (m_reductionChoice != NoiseReductionSettings::NRC_ISOLATE_NOISE)
        std::fill(rec.gains.begin(), rec.gains.end(), m_noiseAttenFactor);
}

bool CNoiseReducer::IsNoise(const Channel& ch, int bin) const {
    float value;
    // The statistic is the second greatest power over the examined windows, or the median of five
    // for method 0 with five windows. For powers 4, 9 and 6 the second greatest is 6. Any other
    // combination counts every bin as noise.
    if (m_method == 1 || (m_method == 0 && m_windowsToExamine == 3)) {
        float greatest = 0.0f, second = 0.0f;
        for (int i = 0; i < m_windowsToExamine; ++i) {
            const float p = ch.history[i].spectrum[bin];
            if (p >= greatest) {
                second = greatest;
                greatest = p;
            } else if (p >= second) {
                second = p;
            }
        }
        value = second;
    } else if (m_method == 0 && m_windowsToExamine == 5) {
        float five[5];
        for (int i = 0; i < 5; ++i)
            five[i] = ch.history[i].spectrum[bin];
        std::nth_element(five, five + 2, five + 5);
        value = five[2];
    } else {
        return true;
    }
    return value <= m_stats->means[bin] * m_sensitivityFactor;
}

void CNoiseReducer::Process(Channel& ch, std::vector<float>& out) {
    const bool isolating = m_reductionChoice == NoiseReductionSettings::NRC_ISOLATE_NOISE;
    // Gains are decided for the middle window of those examined, so windows on both sides of it
    // have been seen.
    std::vector<float>& gains = ch.history[m_center].gains;
    for (int b = 0; b < m_spectrumSize; ++b) {
        const bool noise = IsNoise(ch, b);
        if (isolating)
            gains[b] = noise ? 1.0f : 0.0f;
        else if (!noise)
            gains[b] = 1.0f;
    }
    if (!isolating)
        ApplyAttackRelease(ch);
    // Nothing is synthesised until the first window has reached the oldest history slot.
    if (ch.outStepCount >= 1 - m_stepsPerWindow)
        Synthesise(ch, out);
}

// Opens the gain ahead of a sound in older windows and lets it close slowly in newer ones.
void CNoiseReducer::ApplyAttackRelease(Channel& ch) const {
    for (int b = 0; b < m_spectrumSize; ++b) {
        // Higher indices are older windows. Going back from the centre, each older window is
        // raised to the newer one's gain times the attack factor, never below the attenuation, and
        // the walk stops at the first window already that high. With 0.501 and 0.251, a centre
        // gain of 1 lifts the next older window to 0.501 and the one after to 0.251.
        for (int j = m_center + 1; j < m_historyLen; ++j) {
            const float g =
                std::max(m_noiseAttenFactor, ch.history[j - 1].gains[b] * m_oneBlockAttack);
            if (g <= ch.history[j].gains[b])
                break;
            ch.history[j].gains[b] = g;
        }
        // Release: the next newer window keeps at least the centre's gain times the release
        // factor. When it becomes the centre later, the fall goes on one step at a time.
        float& newer = ch.history[m_center - 1].gains[b];
        newer = std::max(
            newer, std::max(m_noiseAttenFactor, ch.history[m_center].gains[b] * m_oneBlockRelease));
    }
}

// Averages the gains' logarithms over the neighbouring bins.
void CNoiseReducer::SmoothGains(std::vector<float>& gains) {
    // A prefix sum of logarithms gives each bin the geometric mean over the bins within
    // m_freqSmoothingBins of it, cut at the edges. With one bin each side, gains 1, 0.25 and 1
    // give the middle bin 0.25^(1/3), about 0.63.
    std::vector<double> prefix(m_spectrumSize + 1, 0.0);
    for (int b = 0; b < m_spectrumSize; ++b)
        prefix[b + 1] = prefix[b] + std::log(gains[b]);
    for (int b = 0; b < m_spectrumSize; ++b) {
        const int lo = std::max(0, b - m_freqSmoothingBins);
        const int hi = std::min(m_spectrumSize - 1, b + m_freqSmoothingBins);
        gains[b] = static_cast<float>(std::exp((prefix[hi + 1] - prefix[lo]) / (hi - lo + 1)));
    }
}

void CNoiseReducer::Synthesise(Channel& ch, std::vector<float>& out) {
    Record& oldest = ch.history[m_historyLen - 1];
    const bool isolating = m_reductionChoice == NoiseReductionSettings::NRC_ISOLATE_NOISE;
    // Smoothing is done once per window, when it reaches the oldest slot after its attack and
    // release. It is skipped when isolating, whose gains of 0 have no logarithm.
    if (!isolating && m_freqSmoothingBins > 0)
        SmoothGains(oldest.gains);
    // Leaving the residue subtracts 1 from every gain, so the output is what the gains took away,
    // with its sign turned.
    const float shift =
        m_reductionChoice == NoiseReductionSettings::NRC_LEAVE_RESIDUE ? 1.0f : 0.0f;
    const std::vector<float>& g = oldest.gains;
    const int last = m_spectrumSize - 1;
    // The bins are repacked in plain order for the inverse transform: DC in slot 0, and the top
    // bin with its own gain in slot 1.
    m_fftBuffer[0] = oldest.real[0] * (g[0] - shift);
    m_fftBuffer[1] = oldest.imag[0] * (g[last] - shift);
    for (int k = 1; k < last; ++k) {
        m_fftBuffer[2 * k] = oldest.real[k] * (g[k] - shift);
        m_fftBuffer[2 * k + 1] = oldest.imag[k] * (g[k] - shift);
    }
    RealFFTInverse(m_fftBuffer.data(), *m_fft);

    const int points = m_windowSize / 2;
    // The inverse transform leaves sample pairs in bit-reversed order; each pair is windowed and
    // added into the overlap accumulator.
    for (int i = 0; i < points; ++i) {
        const int at = m_fft->bitReversed[i];
        float s0 = m_fftBuffer[at], s1 = m_fftBuffer[at + 1];
        if (!m_synthesisWindow.empty()) {
            s0 *= m_synthesisWindow[2 * i];
            s1 *= m_synthesisWindow[2 * i + 1];
        }
        ch.outAccum[2 * i] += s0;
        ch.outAccum[2 * i + 1] += s1;
    }
    // The first step of the accumulator is complete once every window overlapping it has been
    // added. It is put out only from count 0 on; then the accumulator shifts one step and its end
    // is cleared for the next window.
    if (ch.outStepCount >= 0)
        out.insert(out.end(), ch.outAccum.begin(), ch.outAccum.begin() + m_stepSize);
    std::copy(ch.outAccum.begin() + m_stepSize, ch.outAccum.end(), ch.outAccum.begin());
    std::fill(ch.outAccum.end() - m_stepSize, ch.outAccum.end(), 0.0f);
}

void CNoiseReducer::FoldPassIntoProfile() const {
    Statistics& s = *m_stats;
    if (s.trackWindows > 0) {
        const int total = s.totalWindows;
        const int pass = s.trackWindows;
        for (size_t b = 0; b < s.means.size(); ++b) {
            // A running mean weighted by window counts: 100 earlier windows with mean 2 and a pass
            // of 50 windows summing 200 give (200 + 200) / 150, about 2.67. A pass with no windows
            // leaves the means unchanged.
            s.means[b] = (s.means[b] * total + s.sums[b]) / (total + pass);
            s.sums[b] = 0.0f;
        }
    }
    s.totalWindows += s.trackWindows;
    s.trackWindows = 0;
}
