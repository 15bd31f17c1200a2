/*
 * Writes and reads raw float32 files in native byte order, with no header, and makes repeatable
 * test signals: seeded Gaussian noise, sine tones and interleaved stereo, plus an RMS that can
 * step over samples. A file written by WriteFloats reads back with ReadFloats value for value.
 */
#pragma once
// Float sample files and generated signals for the effect tests.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

inline void WriteFloats(const std::wstring& path, const std::vector<float>& data) {
    // An ofstream opened for output truncates the file, so writing again replaces the earlier
    // contents instead of adding to them.
    std::ofstream(std::filesystem::path(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), data.size() * sizeof(float));
}

inline std::vector<float> ReadFloats(const std::wstring& path) {
    // Opening with ate places the read position at the end, so tellg gives the size in bytes;
    // bytes left over after the last whole float are ignored. A file that will not open gives an
    // empty vector.
    std::ifstream f(std::filesystem::path(path), std::ios::binary | std::ios::ate);
    if (!f)
        return {};
    std::vector<float> data(static_cast<size_t>(f.tellg()) / sizeof(float));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(data.data()), data.size() * sizeof(float));
    return data;
}

inline std::vector<float> GaussianNoise(size_t n, float rms, unsigned seed) {
    std::mt19937 rng(seed);
    // The mean is zero, so the standard deviation is the RMS. The same seed always gives the same
    // sequence, which keeps the tests repeatable.
    std::normal_distribution<float> dist(0.0f, rms);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(rng);
    return v;
}

inline std::vector<float> Tone(size_t n, double freq, double rate, float amplitude) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * freq * i / rate));
    return v;
}

// RMS of every stride-th sample from offset, over count of them.
inline double Rms(const std::vector<float>& v, size_t offset, size_t count, size_t stride = 1) {
    // There is no bounds check, so offset + (count - 1) * stride must be inside v. A count of 0
    // divides zero by zero and gives NaN.
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += double(v[offset + i * stride]) * v[offset + i * stride];
    return std::sqrt(sum / count);
}

inline std::vector<float> Interleave(const std::vector<float>& left,
                                     const std::vector<float>& right) {
    // The output is twice the length of left, so right must be at least as long as left.
    std::vector<float> out(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
    return out;
}
