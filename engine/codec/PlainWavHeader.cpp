/*
 * Builds the fixed-size header of a 16-bit PCM wav. CHeaderWriter appends tags and little-endian
 * fields to a byte vector. MakePlainWavHeader writes the RIFF or RF64 head, a 28-byte ds64 or JUNK
 * chunk, the format chunk from WriteFormat, then a JUNK chunk sized so the data chunk's header
 * ends exactly at kPlainWavHeaderBytes.
 */
#include "engine/codec/PlainWavHeader.h"

#include <limits>

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint32_t kSizeInDs64 = 0xFFFFFFFF;
constexpr std::uint32_t kDs64Bytes = 28;
// Rates above this need the extensible format, as FFmpeg writes them too.
constexpr int kMaxPlainFormatRate = 48000;
// KSDATAFORMAT_SUBTYPE_PCM after its leading format tag.
constexpr unsigned char kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

class CHeaderWriter {
public:
    void Tag(const char* fourcc) { m_bytes.insert(m_bytes.end(), fourcc, fourcc + 4); }
    // Low byte first, one byte for each byte of T.
    template <class T> void Le(T value) {
        for (unsigned i = 0; i < sizeof(T); ++i)
            m_bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
    void Bytes(const unsigned char* data, std::size_t size) {
        m_bytes.insert(m_bytes.end(), data, data + size);
    }
    void Zeros(std::size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    std::size_t Size() const { return m_bytes.size(); }
    std::vector<unsigned char> Take() { return std::move(m_bytes); }

private:
    std::vector<unsigned char> m_bytes;
};

void WriteFormat(CHeaderWriter& w, int sampleRate, int channels, std::uint64_t channelMask) {
    // More than two channels or a rate above 48000 take the 40-byte extensible format; otherwise
    // the 16-byte plain one.
    const bool extensible = channels > 2 || sampleRate > kMaxPlainFormatRate;
    // Two bytes per sample per channel, e.g. stereo at 44100 gives a block of 4 and 176400 bytes a
    // second.
    const auto blockAlign = static_cast<std::uint16_t>(channels * 2);
    w.Tag("fmt ");
    w.Le<std::uint32_t>(extensible ? 40 : 16);
    w.Le<std::uint16_t>(extensible ? kFormatExtensible : kFormatPcm);
    w.Le<std::uint16_t>(static_cast<std::uint16_t>(channels));
    w.Le<std::uint32_t>(static_cast<std::uint32_t>(sampleRate));
    w.Le<std::uint32_t>(static_cast<std::uint32_t>(sampleRate) * blockAlign);
    w.Le<std::uint16_t>(blockAlign);
    w.Le<std::uint16_t>(16);
    if (!extensible)
        return;
    // Extension size 22, 16 valid bits, the speaker mask cut to 32 bits, then the subformat.
    w.Le<std::uint16_t>(22);
    w.Le<std::uint16_t>(16);
    w.Le<std::uint32_t>(static_cast<std::uint32_t>(channelMask));
    w.Le<std::uint16_t>(kFormatPcm);
    w.Bytes(kPcmGuidTail, sizeof kPcmGuidTail);
}

} // namespace

std::vector<unsigned char> MakePlainWavHeader(int sampleRate, int channels,
                                              std::uint64_t channelMask, std::uint64_t dataBytes) {
    // Everything after the RIFF size field: the header less its first 8 bytes, plus the data.
    const std::uint64_t riffBytes = kPlainWavHeaderBytes - 8 + dataBytes;
    // Data of about 4 GiB or more overflows 32 bits; then both 32-bit size fields hold kSizeInDs64
    // and the real sizes go in ds64.
    const bool rf64 = riffBytes > std::numeric_limits<std::uint32_t>::max();
    CHeaderWriter w;
    w.Tag(rf64 ? "RF64" : "RIFF");
    w.Le<std::uint32_t>(rf64 ? kSizeInDs64 : static_cast<std::uint32_t>(riffBytes));
    w.Tag("WAVE");
    // The same room either way, so the layout does not depend on the size.
    w.Tag(rf64 ? "ds64" : "JUNK");
    w.Le<std::uint32_t>(kDs64Bytes);
    if (rf64) {
        w.Le<std::uint64_t>(riffBytes);
        w.Le<std::uint64_t>(dataBytes);
        // Frames: data bytes over two bytes times the channels.
        w.Le<std::uint64_t>(dataBytes / (static_cast<std::uint64_t>(channels) * 2));
        w.Le<std::uint32_t>(0);
    } else {
        w.Zeros(kDs64Bytes);
    }
    WriteFormat(w, sampleRate, channels, channelMask);
    w.Tag("JUNK");
    // E.g. with the plain format, 72 bytes plus the JUNK tag make 76, so padding is 4096 - 76 - 4
    // - 8 = 4008.
    const std::size_t padding = kPlainWavHeaderBytes - w.Size() - 4 - 8;
    w.Le<std::uint32_t>(static_cast<std::uint32_t>(padding));
    w.Zeros(padding);
    w.Tag("data");
    w.Le<std::uint32_t>(rf64 ? kSizeInDs64 : static_cast<std::uint32_t>(dataBytes));
    return w.Take();
}
