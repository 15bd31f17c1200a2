#pragma once
// Temp folders and raw sample files for the effect tests.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tme-fx-XXXXXX").string();
        m_path = mkdtemp(tmpl.data());
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    std::wstring WPath(const std::string& name) const {
        const std::string p = Path(name);
        return std::wstring(p.begin(), p.end());
    }
    std::string Folder() const { return m_path + "/"; }
    // Names of the files left in the folder.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_path))
            names.push_back(e.path().filename().string());
        return names;
    }

private:
    std::string m_path;
};

template <typename T> void WriteRaw(const std::string& path, const std::vector<T>& data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), data.size() * sizeof(T));
}

template <typename T> std::vector<T> ReadRaw(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f)
        return {};
    std::vector<T> data(static_cast<size_t>(f.tellg()) / sizeof(T));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(data.data()), data.size() * sizeof(T));
    return data;
}

inline std::vector<float> GaussianNoise(size_t n, float rms, unsigned seed) {
    std::mt19937 rng(seed);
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
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += double(v[offset + i * stride]) * v[offset + i * stride];
    return std::sqrt(sum / count);
}

inline std::vector<float> Interleave(const std::vector<float>& left,
                                     const std::vector<float>& right) {
    std::vector<float> out(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
    return out;
}
