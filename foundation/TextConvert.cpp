#include "foundation/TextConvert.h"

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Decodes one sequence at pos; advances pos past what was consumed.
wchar_t DecodeOne(const std::string& in, size_t& pos) {
    auto lead = static_cast<unsigned char>(in[pos]);
    int length = SequenceLength(lead);
    if (length == 0) {
        ++pos;
        return kReplacement;
    }
    if (length == 1) {
        ++pos;
        return lead;
    }
    char32_t code = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if (pos + i >= in.size() || (static_cast<unsigned char>(in[pos + i]) & 0xC0) != 0x80) {
            pos += i;
            return kReplacement;
        }
        code = (code << 6) | (static_cast<unsigned char>(in[pos + i]) & 0x3F);
    }
    pos += length;
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    bool invalid = code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF);
    return overlong || invalid ? kReplacement : static_cast<wchar_t>(code);
}

void EncodeOne(char32_t code, std::string& out) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = kReplacement;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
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

} // namespace

// Text ends at its first NUL, as the conversions read it.
bool Utf8ToWide(const std::string& in, std::wstring& out) {
    std::wstring result;
    result.reserve(in.size());
    for (size_t pos = 0; pos < in.size() && in[pos] != '\0';)
        result += DecodeOne(in, pos);
    out = std::move(result);
    return true;
}

bool WideToUtf8(const std::wstring& in, std::string& out) {
    std::string result;
    result.reserve(in.size());
    for (wchar_t c : in) {
        if (c == L'\0')
            break;
        EncodeOne(static_cast<char32_t>(c), result);
    }
    out = std::move(result);
    return true;
}

std::wstring Utf8ToWide(const std::string& in) {
    std::wstring out;
    Utf8ToWide(in, out);
    return out;
}

std::string WideToUtf8(const std::wstring& in) {
    std::string out;
    WideToUtf8(in, out);
    return out;
}
