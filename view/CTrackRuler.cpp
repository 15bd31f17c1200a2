/*
 * Builds the ruler as plain data with no window state. RulerTicks steps across the client width
 * one major tick at a time and asks the document for the first frame of each tick's virtual pixel.
 * FormatRulerTime turns that frame's time into the label, and RulerLabelLeft places the label
 * against its tick.
 */
#include "view/CTrackRuler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kMinorTicks = 4;
constexpr long long kUnitsPerSecond = 10000; // 0.1 ms
constexpr long long kUnitsPerMinute = 60 * kUnitsPerSecond;
} // namespace

std::wstring FormatRulerTime(double seconds) {
    // NaN, infinity and negative or zero times all become 0 units. For example, 59.99996 s rounds
    // to 600000 units, which splits into 1 minute and rest 0 and reads "01:00.0000".
    const long long units =
        std::isfinite(seconds) && seconds > 0 ? std::llround(seconds * kUnitsPerSecond) : 0;
    const long long rest = units % kUnitsPerMinute;
    wchar_t text[48];
    std::swprintf(text, std::size(text), L"%02lld:%02lld.%04lld", units / kUnitsPerMinute,
                  rest / kUnitsPerSecond, rest % kUnitsPerSecond);
    return text;
}

std::vector<STrackRulerTick> RulerTicks(const CWaveDoc& doc, std::int64_t position, int width,
                                        const STrackRulerMetrics& metrics) {
    std::vector<STrackRulerTick> ticks;
    const int spacing = metrics.spacing;
    if (spacing <= 0)
        return ticks;
    // Integer division: a spacing of 100 gives minorStep 20, so the minor ticks sit at +20, +40,
    // +60 and +80.
    const int minorStep = spacing / (kMinorTicks + 1);
    const double rate = doc.File().GetRate();
    // Position 250 with spacing 100 starts at x = -50, which is virtual pixel 200. The loop runs a
    // spacing past the right edge, so a tick just outside can still show part of its label.
    for (auto x = -static_cast<int>(position % spacing); x < width + spacing + 1; x += spacing) {
        const std::uint64_t first =
            doc.PixelToFrames(static_cast<std::uint64_t>(position + x)).first;
        ticks.push_back({x, metrics.height, FormatRulerTime(static_cast<double>(first) / rate)});
        for (int k = 1; k <= kMinorTicks; ++k)
            ticks.push_back({x + k * minorStep, metrics.height / 2, {}});
    }
    return ticks;
}

int RulerLabelLeft(int tickX, int labelWidth, int width) {
    // With tickX 10, labelWidth 60 and width 500, the centred left edge of -20 is lifted to 0,
    // which still covers the tick. With tickX -40 the result is -40, so the label leaves with its
    // tick.
    const int inside = std::max(0, std::min(tickX - labelWidth / 2, width - labelWidth));
    return std::clamp(inside, tickX - labelWidth, tickX);
}
