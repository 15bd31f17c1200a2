/*
 * Tests the real FFT: the bit-reversal table of a set-up, the forward transform's packed output
 * against a direct DFT, the inverse restoring the input, ComputeRealFFT's full spectrum, and the
 * cache of set-ups by length, including use from two threads.
 */
#include "engine/effects/RealFFT.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace {

std::vector<float> RandomSignal(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(rng);
    return v;
}

// Reference DFT in double precision with O(n^2) cost: X[k] is the sum of x[i]*e^(-2*pi*i*k*i/n).
std::complex<double> DirectDft(const std::vector<float>& x, int k) {
    std::complex<double> sum;
    const int n = static_cast<int>(x.size());
    for (int i = 0; i < n; ++i)
        sum += double(x[i]) * std::polar(1.0, -2.0 * M_PI * k * i / n);
    return sum;
}

} // namespace

TEST(RealFFT, BitReversedTableForEightPoints) {
    // Length 16 gives 8 complex points. Each entry is the 3-bit reversal of its index, times 2
    // because every point is a re/im pair: index 1 is 001, reversed 100 = 4, times 2 = 8.
    const auto setup = InitRealFFTSetup(16);
    EXPECT_EQ(setup->bitReversed, (std::vector<int>{0, 8, 4, 12, 2, 10, 6, 14}));
}

TEST(RealFFT, ForwardMatchesDirectDft) {
    for (int n : {4, 16, 64, 2048}) {
        const std::vector<float> x = RandomSignal(n, n);
        std::vector<float> buf = x;
        const RealFFTSetupPtr setup = GetRealFFTSetup(n);
        RealFFTForward(buf.data(), *setup);
        // Error grows with length, so the tolerance scales with n; at 2048 it is about 0.02.
        const double tol = 1e-5 * n;
        // The packed layout puts the DC bin in buf[0] and the Nyquist bin n/2 in buf[1]; both are
        // real.
        EXPECT_NEAR(buf[0], DirectDft(x, 0).real(), tol) << n;
        EXPECT_NEAR(buf[1], DirectDft(x, n / 2).real(), tol) << n;
        for (int k = 1; k < n / 2; ++k) {
            const std::complex<double> want = DirectDft(x, k);
            // The re/im pair for bin k is found at bitReversed[k].
            const int at = setup->bitReversed[k];
            EXPECT_NEAR(buf[at], want.real(), tol) << n << " bin " << k;
            EXPECT_NEAR(buf[at + 1], want.imag(), tol) << n << " bin " << k;
        }
    }
}

TEST(RealFFT, InverseOfNaturalOrderSpectrumRestoresInput) {
    for (int n : {4, 32, 4096}) {
        const std::vector<float> x = RandomSignal(n, 7 * n);
        std::vector<float> buf = x;
        const RealFFTSetupPtr setup = GetRealFFTSetup(n);
        RealFFTForward(buf.data(), *setup);
        // Rebuilds the spectrum in natural order, with bin k at 2k and 2k+1, while DC and Nyquist
        // stay in slots 0 and 1; this is the input layout the inverse is tested with.
        std::vector<float> natural(n);
        natural[0] = buf[0];
        natural[1] = buf[1];
        for (int k = 1; k < n / 2; ++k) {
            natural[2 * k] = buf[setup->bitReversed[k]];
            natural[2 * k + 1] = buf[setup->bitReversed[k] + 1];
        }
        // The result is compared with x with no scaling. Time pair i comes out at bitReversed[i],
        // so the inverse output is in bit-reversed pair order.
        RealFFTInverse(natural.data(), *setup);
        for (int i = 0; i < n / 2; ++i) {
            EXPECT_NEAR(natural[setup->bitReversed[i]], x[2 * i], 1e-5) << n;
            EXPECT_NEAR(natural[setup->bitReversed[i] + 1], x[2 * i + 1], 1e-5) << n;
        }
    }
}

TEST(RealFFT, ComputeRealFFTOfConstantAndMirror) {
    const int n = 16;
    std::vector<float> in(n, 0.25f), re(n), im(n);
    // A constant 0.25 over 16 samples gives DC = 4 and every other bin 0. re and im are filled for
    // all n bins, so bins above n/2 are checked against the DFT as well.
    ComputeRealFFT(n, in.data(), re.data(), im.data());
    EXPECT_FLOAT_EQ(re[0], n * 0.25f);
    for (int k = 1; k < n; ++k) {
        EXPECT_NEAR(re[k], 0.0f, 1e-6);
        EXPECT_NEAR(im[k], 0.0f, 1e-6);
    }
    in = RandomSignal(n, 3);
    ComputeRealFFT(n, in.data(), re.data(), im.data());
    for (int k = 1; k < n; ++k) {
        const std::complex<double> want = DirectDft(in, k);
        EXPECT_NEAR(re[k], want.real(), 1e-4) << k;
        EXPECT_NEAR(im[k], want.imag(), 1e-4) << k;
    }
}

// Whatever other lengths are cached already, exactly ten lengths end up cached and a length
// beyond them is built anew on every request.
TEST(RealFFT, CacheHoldsTenLengths) {
    int cached = 0;
    for (int bits = 2; bits <= 16; ++bits) {
        const RealFFTSetupPtr first = GetRealFFTSetup(1 << bits);
        const RealFFTSetupPtr second = GetRealFFTSetup(1 << bits);
        EXPECT_EQ(first->points, (1 << bits) / 2);
        // An identical pointer on the second request means the length was cached. An uncached
        // set-up has use_count 1, meaning nothing but first holds it. Of the 15 lengths from 4 to
        // 65536, exactly 10 must be cached.
        if (first == second)
            ++cached;
        else
            EXPECT_EQ(first.use_count(), 1);
    }
    EXPECT_EQ(cached, 10);
}

// Two threads filling the cache together each get a set-up of the length they asked for.
TEST(RealFFT, CacheIsSafeFromTwoThreads) {
    auto fetch = [](int firstBits) {
        for (int round = 0; round < 200; ++round) {
            for (int bits = firstBits; bits <= 18; bits += 2)
                ASSERT_EQ(GetRealFFTSetup(1 << bits)->points, (1 << bits) / 2);
        }
    };
    // The two threads ask for odd and even powers of two between 4 and 2^18, 17 lengths in all,
    // which is more than the cache keeps.
    std::thread other(fetch, 3);
    fetch(2);
    other.join();
}
