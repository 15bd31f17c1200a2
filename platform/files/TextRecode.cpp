/*
 * Converts between UTF-8, UTF-16, UTF-16LE bytes and wide text one code point at a time: DecodeOne
 * reads one UTF-8 sequence, EncodeOne writes one, and the public functions loop them over whole
 * buffers. Invalid input becomes U+FFFD instead of failing. The file-name pair is the exception:
 * it turns each undecodable byte into 0xDC00 plus that byte so the bytes can be restored, and it
 * refuses to encode any text that would not decode back to itself.
 */
#include "platform/files/TextRecode.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Unicode scalar values: at most U+10FFFF and outside the surrogate range U+D800..U+DFFF, which
// UTF-8 and UTF-32 may not carry.
bool IsScalar(char32_t code) {
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms of ASCII;
    // 0xF5 and above would give codes past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Decodes one sequence at pos; advances pos past what was consumed.
char32_t DecodeOne(std::string_view in, std::size_t& pos) {
    auto lead = static_cast<unsigned char>(in[pos]);
    int length = SequenceLength(lead);
    // A stray continuation byte or an impossible lead consumes just that one byte.
    if (length <= 1) {
        ++pos;
        return length == 1 ? lead : kReplacement;
    }
    // The mask keeps the lead's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4; lead 0xE2
    // gives 0x02.
    char32_t code = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        // On a truncated sequence pos moves only past the bytes already read, so the offending
        // byte is decoded afresh: E2 41 yields U+FFFD then 'A'.
        if (pos + i >= in.size() || (static_cast<unsigned char>(in[pos + i]) & 0xC0) != 0x80) {
            pos += i;
            return kReplacement;
        }
        code = (code << 6) | (static_cast<unsigned char>(in[pos + i]) & 0x3F);
    }
    pos += length;
    // Two-byte overlongs are excluded by the lead range, while longer ones are caught by value: E0
    // 80 80 decodes to 0 and is refused. IsScalar also catches encoded surrogates (ED A0 80) and
    // F4 90 and above.
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    return overlong || !IsScalar(code) ? kReplacement : code;
}

void EncodeOne(char32_t code, std::string& out) {
    if (!IsScalar(code))
        code = kReplacement;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // U+00E9 (233): 0xC0 | 3 = C3 and 0x80 | 0x29 = A9, giving C3 A9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::wstring DecodeUtf8(std::string_view bytes) {
    std::wstring out;
    // Each code point takes at least one byte, so the text is never longer than the input.
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();)
        out += static_cast<wchar_t>(DecodeOne(bytes, pos));
    return out;
}

std::string EncodeUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        EncodeOne(static_cast<char32_t>(c), out);
    return out;
}

std::wstring DecodeUtf16(std::u16string_view units) {
    std::wstring out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        // A high unit followed by a low one combines: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // U+1F600. units[++i] consumes the low unit.
        if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            out += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00));
        } else {
            // Unpaired surrogates fall through here and become U+FFFD.
            out += static_cast<wchar_t>(IsScalar(unit) ? unit : kReplacement);
        }
    }
    return out;
}

std::u16string EncodeUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        auto code = static_cast<char32_t>(c);
        if (!IsScalar(code))
            code = kReplacement;
        if (code < 0x10000) {
            out += static_cast<char16_t>(code);
        } else {
            // U+1F600 less 0x10000 is 0xF600; 0xF600 >> 10 = 0x3D gives D83D and 0xF600 & 0x3FF =
            // 0x200 gives DE00.
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::wstring DecodeUtf16Le(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Low byte first. An odd trailing byte is skipped here and becomes U+FFFD after decoding.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       static_cast<unsigned char>(bytes[i + 1]) << 8);
    std::wstring text = DecodeUtf16(units);
    if (bytes.size() % 2 != 0)
        text += static_cast<wchar_t>(kReplacement);
    return text;
}

std::string EncodeUtf16Le(std::wstring_view text) {
    std::string bytes;
    for (char16_t unit : EncodeUtf16(text)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// A U+FFFD that was written as such is a character like any other.
std::wstring DecodeFileName(std::string_view bytes) {
    constexpr std::string_view kWrittenReplacement = "\xEF\xBF\xBD";
    std::wstring out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t next = pos;
        const char32_t code = DecodeOne(bytes, next);
        // A replacement that did not come from these three bytes means the byte at pos is invalid.
        // Only that byte is escaped and decoding resumes right after it, so E2 41 gives U+DCE2
        // then 'A'. Bytes below 0x80 always decode as themselves, so escapes stay in
        // U+DC80..U+DCFF.
        if (code == kReplacement && bytes.substr(pos, next - pos) != kWrittenReplacement) {
            out += static_cast<wchar_t>(0xDC00 + static_cast<unsigned char>(bytes[pos++]));
            continue;
        }
        out += static_cast<wchar_t>(code);
        pos = next;
    }
    return out;
}

bool EncodeFileName(std::wstring_view text, std::string& bytes) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const auto code = static_cast<char32_t>(c);
        // Only this range can be an escape, since only bytes of 0x80 and up are ever escaped; NUL
        // and any other surrogate are refused.
        if (code >= 0xDC80 && code <= 0xDCFF)
            out += static_cast<char>(code - 0xDC00);
        else if (code == 0 || !IsScalar(code))
            return false;
        else
            EncodeOne(code, out);
    }
    // Escapes that together form a valid sequence are refused: U+DCC3 U+DCA9 would encode to C3
    // A9, which decodes as U+00E9.
    if (DecodeFileName(out) != text)
        return false;
    // bytes is written only on success.
    bytes = std::move(out);
    return true;
}
