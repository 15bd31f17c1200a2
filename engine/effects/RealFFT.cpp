/*
 * Builds per-length tables of bit-reversed indices and twiddle factors, caches them, and runs a
 * complex FFT of N/2 points in place on N real floats viewed as interleaved pairs. The forward
 * transform runs the butterflies first, then untangles the half-length complex result into the
 * real spectrum. The inverse untangles first and runs the butterflies last. ComputeRealFFT unpacks
 * the forward result into full real and imaginary arrays.
 */
#include "engine/effects/RealFFT.h"

#include <array>
#include <cmath>
#include <mutex>

namespace {

// Ten lengths are enough for every caller; set-ups live until the process ends.
std::array<std::shared_ptr<const RealFFTSetup>, 10> g_setupCache;
// The pitch analysis and the noise job may reach the cache from different threads.
std::mutex g_setupCacheMutex;

// One complex value stored as two consecutive floats in the caller's buffer; it owns nothing.
struct Pair {
    float* p;
    float& re() { return p[0]; }
    float& im() { return p[1]; }
};

// Runs fn(A, B, s0, s1) over every butterfly, from the widest groups to the narrowest.
template <typename Fn> void ForEachButterfly(float* buffer, const RealFFTSetup& setup, Fn fn) {
    const int points = setup.points;
    // h halves each stage: for 8 points, the stages use h = 4, 2, 1 with 1, 2, 4 groups. Group g
    // takes its twiddle from sinTable at 2 * g, where the tables are already in bit-reversed
    // order.
    for (int h = points / 2; h >= 1; h >>= 1) {
        int group = 0;
        for (int start = 0; start < points; start += 2 * h, ++group) {
            const float s0 = setup.sinTable[2 * group];
            const float s1 = setup.sinTable[2 * group + 1];
            for (int i = start; i < start + h; ++i)
                fn(Pair{buffer + 2 * i}, Pair{buffer + 2 * (i + h)}, s0, s1);
        }
    }
}

} // namespace

std::unique_ptr<RealFFTSetup> InitRealFFTSetup(int fftLen) {
    auto setup = std::make_unique<RealFFTSetup>();
    const int points = fftLen / 2;
    setup->points = points;
    setup->bitReversed.resize(points);
    setup->sinTable.resize(2 * points);
    for (int i = 0; i < points; ++i) {
        int b = 0;
        for (int c = points / 2; c >= 1; c >>= 1)
            b = (b >> 1) + ((i & c) ? points : 0);
        setup->bitReversed[i] = b;
    }
    for (int j = 0; j < points; ++j) {
        const double angle = 2.0 * M_PI * j / fftLen;
        const int at = setup->bitReversed[j];
        // Twiddle j goes to pair position bitReversed[j], which matches the order in which
        // ForEachButterfly reads one twiddle per group.
        setup->sinTable[at] = static_cast<float>(-std::sin(angle));
        setup->sinTable[at + 1] = static_cast<float>(-std::cos(angle));
    }
    return setup;
}

RealFFTSetupPtr GetRealFFTSetup(int fftLen) {
    // The lock covers both the search and the filling of an empty slot, so two threads asking for
    // the same new length cannot fill two slots with it.
    std::lock_guard lock(g_setupCacheMutex);
    for (auto& slot : g_setupCache) {
        if (!slot) {
            slot = InitRealFFTSetup(fftLen);
            return slot;
        }
        if (slot->points == fftLen / 2)
            return slot;
    }
    // All ten slots hold other lengths: the caller gets a fresh set-up that is freed with its last
    // reference.
    return InitRealFFTSetup(fftLen);
}

void RealFFTForward(float* buffer, const RealFFTSetup& setup) {
    ForEachButterfly(buffer, setup, [](Pair a, Pair b, float s0, float s1) {
        const float t = b.re() * s1 + b.im() * s0;
        const float u = b.re() * s0 - b.im() * s1;
        b.re() = a.re() + t;
        b.im() = a.im() - u;
        a.re() -= t;
        a.im() += u;
    });
    const int points = setup.points;
    // Bins k and N/2 - k are handled together, and k stops before the middle. For points 8, k =
    // 1..3 pairs with 7..5, and pair 4 only needs the sign flip below.
    for (int k = 1; k < points - k; ++k) {
        const int at = setup.bitReversed[k];
        Pair a{buffer + at};
        Pair b{buffer + setup.bitReversed[points - k]};
        const float s0 = setup.sinTable[at];
        const float s1 = setup.sinTable[at + 1];
        const float hr = a.re() - b.re();
        const float hi = a.im() + b.im();
        const float d = a.im() - b.im();
        const float f = hr * s0 - hi * s1;
        const float e = (hr * s1 + hi * s0 + d) * 0.5f;
        a.re() = (a.re() + b.re() + f) * 0.5f;
        b.re() = a.re() - f;
        a.im() = e;
        b.im() = e - d;
    }
    buffer[setup.bitReversed[points / 2] + 1] = -buffer[setup.bitReversed[points / 2] + 1];
    // Pair 0 holds the sums of the even and the odd samples; their sum and difference are the
    // real-valued bins 0 and N/2, packed into buffer[0] and buffer[1].
    const float dc = buffer[0];
    buffer[0] = dc + buffer[1];
    buffer[1] = dc - buffer[1];
}

void RealFFTInverse(float* buffer, const RealFFTSetup& setup) {
    const int points = setup.points;
    // Reads the spectrum in natural pair order (2 * k) but takes twiddles from bit-reversed
    // positions, folding bins k and N/2 - k back into a half-length complex spectrum.
    for (int k = 1; k < points - k; ++k) {
        Pair a{buffer + 2 * k};
        Pair b{buffer + 2 * (points - k)};
        const int at = setup.bitReversed[k];
        const float s0 = setup.sinTable[at];
        const float s1 = setup.sinTable[at + 1];
        const float c = a.re() - b.re();
        const float d = a.im() - b.im();
        const float hi = a.im() + b.im();
        const float x = hi * s1 + c * s0;
        const float y = (d - (c * s1 - hi * s0)) * 0.5f;
        a.re() = (a.re() + b.re() + x) * 0.5f;
        b.re() = a.re() - x;
        a.im() = y;
        b.im() = y - d;
    }
    buffer[points + 1] = -buffer[points + 1];
    const float dc = buffer[0];
    // This 0.5 and the 0.5 in each of the log2(N/2) butterfly stages together give 1/2 x 1/(N/2) =
    // 1/N.
    buffer[0] = (dc + buffer[1]) * 0.5f;
    buffer[1] = (dc - buffer[1]) * 0.5f;
    ForEachButterfly(buffer, setup, [](Pair a, Pair b, float s0, float s1) {
        const float c = b.re() * s1 - b.im() * s0;
        const float w = b.im() * s1 + b.re() * s0;
        b.re() = (a.re() + c) * 0.5f;
        b.im() = (a.im() + w) * 0.5f;
        a.re() = b.re() - c;
        a.im() = b.im() - w;
    });
}

void ComputeRealFFT(int fftLen, const float* input, float* realOut, float* imagOut) {
    const RealFFTSetupPtr setup = GetRealFFTSetup(fftLen);
    // Works on a copy of exactly fftLen floats, so the input is left unchanged.
    std::vector<float> work(input, input + fftLen);
    RealFFTForward(work.data(), *setup);
    const int half = fftLen / 2;
    // Bins 0 and N/2 of a real signal are real, so their imaginary parts are zero.
    realOut[0] = work[0];
    imagOut[0] = 0.0f;
    realOut[half] = work[1];
    imagOut[half] = 0.0f;
    for (int k = 1; k < half; ++k) {
        const int at = setup->bitReversed[k];
        realOut[k] = work[at];
        imagOut[k] = work[at + 1];
        // For a real input, bin N - k is the conjugate of bin k, which fills the upper half.
        realOut[fftLen - k] = work[at];
        imagOut[fftLen - k] = -work[at + 1];
    }
}
