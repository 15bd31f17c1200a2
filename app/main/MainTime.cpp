/*
 * Converts between frame counts and clock texts. Frame positions are rounded once to whole
 * hundredths and then split, so FormatTime and SplitFrames share one splitter. ClockToFrames goes
 * the other way, from typed fields back to the nearest frame. ComposeTypedField builds a field's
 * value one typed digit at a time.
 */
#include "app/main/MainTime.h"

#include "foundation/TextFormat.h"

#include <cmath>

namespace {
SClockParts SplitHundredths(std::uint64_t total) {
    // 6000 hundredths make a minute. 21001 splits into 3 minutes, 30 seconds and 1 hundredth.
    // Minutes are not capped at 59.
    return {int(total / 6000), int(total / 100 % 60), int(total % 100)};
}
} // namespace

SClockParts SplitFrames(std::uint64_t frames, int rate) {
    if (rate <= 0)
        return {};
    const auto r = std::uint64_t(rate);
    // Adding half the rate rounds to the nearest hundredth. At 44100, 662 frames give (66200 +
    // 22050) / 44100 = 2 hundredths.
    return SplitHundredths((frames * 100 + r / 2) / r);
}

double FramesToClockSeconds(std::uint64_t frames, int rate) {
    return double(frames) / double(rate > 0 ? rate : 1);
}

SStringW FormatTime(double seconds) {
    // Negative seconds read as zero before rounding to hundredths.
    const long long total = std::llround(std::max(0.0, seconds) * 100.0);
    const SClockParts t = SplitHundredths(std::uint64_t(total));
    return FormatWString(L"%02d:%02d.%02d", t.minutes, t.seconds, t.hundredths);
}

int ComposeTypedField(int previous, int typed) {
    // Only a two-digit field restarts: 57 followed by a typed 3 reads 3.
    return previous < 10 && typed < 10 ? previous * 10 + typed : typed;
}

std::uint64_t ClockToFrames(int minutes, int seconds, int hundredths, int rate) {
    const double ms = minutes * 60000.0 + seconds * 1000.0 + hundredths * 10.0;
    // A small margin, so a time typed exactly never falls back a frame.
    const double t = ms / 1000.0 + double(0.0001f);
    // A negative total is clamped to zero, so it gives frame 0. The added 0.5 and the floor round
    // to the nearest frame.
    return std::uint64_t(std::floor(rate * std::max(0.0, t) + 0.5));
}
