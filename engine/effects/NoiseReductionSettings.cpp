/*
 * Holds the table of window coefficients, the settings check and the profile constructor. Validate
 * uses the row of the chosen window type to set the least number of steps per window.
 */
#include "engine/effects/NoiseReductionSettings.h"

namespace {

const NoiseWindowType kWindowTypes[kNoiseWindowTypeCount] = {
    {{1, 0, 0}, {0.5, -0.5, 0}, 0.5, 2},            // none, Hann
    {{0.5, -0.5, 0}, {1, 0, 0}, 0.5, 2},            // Hann, none
    {{0.5, -0.5, 0}, {0.5, -0.5, 0}, 0.375, 4},     // Hann, Hann
    {{0.42, -0.5, 0.08}, {0.5, -0.5, 0}, 0.335, 4}, // Blackman, Hann
    {{0.54, -0.46, 0}, {1, 0, 0}, 0.54, 2},         // Hamming, none
    {{0.54, -0.46, 0}, {0.5, -0.5, 0}, 0.385, 4},   // Hamming, Hann
    {{0.54, -0.46, 0}, {1, 0, 0}, 1.0, 2},          // Hamming, its reciprocal
};

} // namespace

const NoiseWindowType& GetNoiseWindowType(int type) {
    // Indexes without a bounds check: type must lie in 0 .. kNoiseWindowTypeCount - 1.
    return kWindowTypes[type];
}

void NoiseReductionSettings::CopyFrom(const NoiseReductionSettings& other) {
    *this = other;
}

bool NoiseReductionSettings::Validate() const {
    // Out-of-range choices would make shifts and table rows undefined.
    if (windowType < 0 || windowType >= kNoiseWindowTypeCount || windowSizeChoice < 0 ||
        windowSizeChoice > 12 || stepsPerWindowChoice < 0 || stepsPerWindowChoice > 5)
        return false;
    // Example: stepsPerWindowChoice 1 gives 4 steps and windowSizeChoice 8 gives 2048 samples;
    // window type 2 needs at least 4 steps, so this passes. Method 0 (median) allows at most 4
    // steps.
    const int steps = StepsPerWindow();
    return steps >= GetNoiseWindowType(windowType).minSteps && WindowSize() >= steps &&
           (method != 0 || steps <= 4);
}

// sums and means hold one bin per frequency from 0 to half the window, so a 2048-sample window
// gives 1025 bins.
Statistics::Statistics(double rate, int windowSize, int windowType)
    : rate(rate), windowSize(windowSize), windowType(windowType), sums(windowSize / 2 + 1, 0.0f),
      means(windowSize / 2 + 1, 0.0f) {}
