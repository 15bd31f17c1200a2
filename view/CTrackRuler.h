#pragma once
// The time ruler above the waveform: where its ticks go and what the labels
// read, without a window. Pixel values are relative to the client rectangle.
#include "engine/document/CWaveDoc.h"

#include <cstdint>
#include <string>
#include <vector>

struct STrackRulerMetrics {
    int spacing = 100; // px between major ticks
    int height = 10;   // px of a major tick; minor ticks are half
};

struct STrackRulerTick {
    int x = 0;
    int height = 0;
    std::wstring label; // empty for a minor tick
};

// "mm:ss.ssss": rounded to 0.1 ms before it is split, so a time just under a
// minute reads "01:00.0000", never "00:60.0000". Negative times read as 0.
std::wstring FormatRulerTime(double seconds);

// Ticks for a client width px wide scrolled to position: a major tick every
// spacing px from -(position mod spacing), labelled with the time of the first
// frame of its virtual pixel, then four minor ticks after it.
std::vector<STrackRulerTick> RulerTicks(const CWaveDoc& doc, std::int64_t position, int width,
                                        const STrackRulerMetrics& metrics);

// Left edge of a label labelWidth px wide for the tick at tickX in a ruler width
// px wide: centred on its tick, but moved inside the ruler as far as it still
// touches the tick, so the labels at either end read whole and slide off with
// their ticks when scrolled.
int RulerLabelLeft(int tickX, int labelWidth, int width);
