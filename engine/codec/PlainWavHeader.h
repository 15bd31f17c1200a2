#pragma once
// The header of a 16-bit PCM wav whose samples are copied in unchanged. It is
// kPlainWavHeaderBytes long, so the samples start on a page boundary and the
// kernel can copy the working file behind it at full speed: the space between
// the format and the data is a JUNK chunk, which every reader skips.
#include <cstdint>
#include <vector>

inline constexpr std::uint64_t kPlainWavHeaderBytes = 4096;

// channelMask is the speaker mask of a layout of more than two channels (0 when
// it has none). Data past 4 GiB gets an RF64 header with its sizes in "ds64".
std::vector<unsigned char> MakePlainWavHeader(int sampleRate, int channels,
                                              std::uint64_t channelMask, std::uint64_t dataBytes);
