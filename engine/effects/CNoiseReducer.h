#pragma once
// Spectral noise gate: captures a noise profile, or attenuates every bin that stays near the
// profile, resynthesising by overlap-add. Each channel runs through its own analysis state,
// all against the one profile.
#include "engine/effects/NoiseReductionSettings.h"
#include "engine/effects/RealFFT.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class CNoiseReducer {
public:
    // Gets the fraction done; answers whether to go on.
    using ProgressFn = std::function<bool(double)>;

    CNoiseReducer(double rate, int channels, const NoiseReductionSettings& settings,
                  ProgressFn progress);
    CNoiseReducer(const CNoiseReducer&) = delete;
    CNoiseReducer& operator=(const CNoiseReducer&) = delete;

    // Works on frames firstFrame .. firstFrame + frameCount - 1 of the interleaved 32-bit float
    // file. Profiling folds their windows into the profile; reducing writes outPath as the
    // whole float file with those frames cleaned. False when stopped or a read or write failed.
    bool ProcessFile(const std::wstring& floatPath, const std::wstring& outPath,
                     Statistics& profile, int64_t firstFrame, int64_t frameCount);

    int WindowSize() const { return m_windowSize; }
    int StepSize() const { return m_stepSize; }
    int HistoryLength() const { return m_historyLen; }
    int AttackBlocks() const { return m_attackBlocks; }
    int ReleaseBlocks() const { return m_releaseBlocks; }
    int WindowsToExamine() const { return m_windowsToExamine; }
    float NoiseAttenuation() const { return m_noiseAttenFactor; }
    float OneBlockAttack() const { return m_oneBlockAttack; }
    float OneBlockRelease() const { return m_oneBlockRelease; }

private:
    struct Record {
        std::vector<float> spectrum, gains, real, imag;
    };
    struct Channel {
        std::vector<Record> history; // [0] is the newest window
        std::vector<float> inBuffer, outAccum;
        int64_t samplesFed = 0;
        int64_t outStepCount = 0;
        int inputPos = 0;
    };

    void Reset(Channel& ch) const;
    void FeedSamples(Channel& ch, const float* samples, size_t count, std::vector<float>& out);
    void Analyse(Channel& ch);
    void Process(Channel& ch, std::vector<float>& out);
    void ApplyAttackRelease(Channel& ch) const;
    void Synthesise(Channel& ch, std::vector<float>& out);
    void SmoothGains(std::vector<float>& gains);
    bool IsNoise(const Channel& ch, int bin) const;
    void FoldPassIntoProfile() const;
    bool FeedSelection(FILE* in, int64_t firstFrame, int64_t frameCount, FILE* out);
    bool Flush(FILE* out, int64_t& written, int64_t frameCount);
    bool WriteInterleaved(FILE* out, std::vector<std::vector<float>>& perChannel, int64_t& written,
                          int64_t frameCount);

    const int m_channels;
    const bool m_profiling;
    const int m_windowSize;
    const int m_spectrumSize;
    const int m_freqSmoothingBins;
    const int m_reductionChoice;
    const int m_method;
    const int m_stepsPerWindow;
    const int m_stepSize;
    const double m_sensitivityFactor;
    int m_attackBlocks = 0;
    int m_releaseBlocks = 0;
    float m_noiseAttenFactor = 0;
    float m_oneBlockAttack = 0;
    float m_oneBlockRelease = 0;
    int m_windowsToExamine = 0;
    int m_center = 0;
    int m_historyLen = 0;
    std::vector<float> m_analysisWindow;  // empty: none
    std::vector<float> m_synthesisWindow; // empty: none
    RealFFTSetupPtr m_fft;
    std::vector<float> m_fftBuffer, m_scratch;
    std::vector<Channel> m_channelStates;
    ProgressFn m_progress;
    Statistics* m_stats = nullptr;
};
