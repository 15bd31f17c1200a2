#pragma once
// 8-bit fixed-point gain (256 = x1.0) with saturation, shared by the volume
// change and the mixer.
#include <cstdint>
#include <functional>
#include <string>

std::int16_t Clip16(std::int64_t v);
void ApplyGainQ8(std::int16_t* out, const std::int16_t* in, int count, int gain);
// Gain of the volume dialog's percent: trunc(p / 100 x 255), so 100 % is x255/256.
int VolumeGainQ8(int percent);
// Writes source scaled by percent (100 = unchanged) to target. False when a file
// cannot be opened, read or written, or keepGoing (asked once a chunk) said
// stop; a failed target is removed.
bool ApplyGainToFile(const std::wstring& target, const std::wstring& source, int percent,
                     const std::function<bool()>& keepGoing = {});
