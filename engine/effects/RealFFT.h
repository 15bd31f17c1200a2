#pragma once
// Single-precision real FFT on power-of-two lengths, with set-ups cached per length.
#include <memory>
#include <vector>

struct RealFFTSetup {
    std::vector<int> bitReversed; // float index of complex pair i, bit-reversed
    std::vector<float> sinTable;  // -sin / -cos pairs, stored at bit-reversed positions
    int points = 0;               // N / 2
};

// A held set-up: cached ones stay in the process-wide cache when released, uncached ones
// are freed with the last reference.
using RealFFTSetupPtr = std::shared_ptr<const RealFFTSetup>;

std::unique_ptr<RealFFTSetup> InitRealFFTSetup(int fftLen);
// The cached set-up for fftLen (a power of two, at least 4); once ten lengths are cached
// a new, uncached one is built.
RealFFTSetupPtr GetRealFFTSetup(int fftLen);

// In place on N floats: time samples in, packed spectrum out (buffer[0] = X[0],
// buffer[1] = X[N/2], bin k at the bit-reversed position of pair k).
void RealFFTForward(float* buffer, const RealFFTSetup& setup);
// In place on N floats: natural-order spectrum in (pair 0 = X[0], X[N/2]), time samples out
// in bit-reversed pair order, scaled by 1/N.
void RealFFTInverse(float* buffer, const RealFFTSetup& setup);

// Full spectrum of N real samples: real and imaginary parts of all N bins.
void ComputeRealFFT(int fftLen, const float* input, float* realOut, float* imagOut);
