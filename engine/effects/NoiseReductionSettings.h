#pragma once
// Options of the two-step noise reduction, the captured noise profile and the record that
// carries a new profile to the main window.
#include <memory>
#include <string>
#include <vector>

struct NoiseReductionSettings {
    unsigned char doProfile = 1; // 1: the next run captures a profile; 0: it reduces
    std::wstring profileText;
    double sensitivity = 6.0;
    double freqSmoothingBands = 3.0;
    double noiseGain = 12.0; // dB
    double attackTime = 0.02;
    double releaseTime = 0.1;
    double oldSensitivity = 0.0; // dB
    int reductionChoice = 0;     // NRC_REDUCE_NOISE, NRC_ISOLATE_NOISE, NRC_LEAVE_RESIDUE
    int windowType = 2;
    int windowSizeChoice = 8;
    int stepsPerWindowChoice = 1;
    int method = 1; // 0 median, 1 second greatest, other: no test

    enum { NRC_REDUCE_NOISE = 0, NRC_ISOLATE_NOISE = 1, NRC_LEAVE_RESIDUE = 2 };

    void CopyFrom(const NoiseReductionSettings& other);
    bool Validate() const;
    int WindowSize() const { return 1 << (windowSizeChoice + 3); }
    int StepsPerWindow() const { return 1 << (stepsPerWindowChoice + 1); }
};

// One row of the window-type table: value at i of N is c0 + c1 cos(2 pi i/N) + c2 cos(4 pi i/N).
struct NoiseWindowType {
    double analysis[3];
    double synthesis[3];
    double productConstant;
    int minSteps;
};
const NoiseWindowType& GetNoiseWindowType(int type);
constexpr int kNoiseWindowTypeCount = 7;

// The noise profile: mean power per frequency bin over every analysed window.
struct Statistics {
    Statistics(double rate, int windowSize, int windowType);

    double rate;
    int windowSize;
    int windowType;
    int totalWindows = 0;
    int trackWindows = 0; // windows of the current pass
    std::vector<float> sums;
    std::vector<float> means;
};

// Posted as lParam of UM_TASK_RESULT kind 4; the receiver deletes it.
struct NoiseProfileResult {
    NoiseReductionSettings settings;
    std::shared_ptr<Statistics> profile;
};
