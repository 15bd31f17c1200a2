#pragma once
// The sample rates and channel counts that every part of the editor can
// process: the player (a tenth of a second must hold a frame, and no output
// device runs above 768 kHz), the edits (their resampler writes at most eight
// channels; they convert a second of audio at a time) and the encoders (none
// takes more than eight channels). Import refuses any other stream.
constexpr int kMinProcessableRate = 10;
constexpr int kMaxProcessableRate = 768000;
constexpr int kMaxProcessableChannels = 8;

constexpr bool IsProcessableFormat(int rate, int channels) {
    return rate >= kMinProcessableRate && rate <= kMaxProcessableRate && channels >= 1 &&
           channels <= kMaxProcessableChannels;
}
