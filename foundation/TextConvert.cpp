#include "foundation/TextConvert.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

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

using Decoder = bool (*)(const std::string&, std::wstring&);
using Encoder = bool (*)(const std::wstring&, std::string&);

bool ThroughWide(const std::string& in, std::string& out, Decoder decode, Encoder encode) {
    std::wstring wide;
    return decode(in, wide) && encode(wide, out);
}

// The returning form of a narrow-to-narrow conversion.
std::string Converted(const std::string& in, bool (*convert)(const std::string&, std::string&)) {
    std::string out;
    convert(in, out);
    return out;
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

// ANSI and OEM are UTF-8 here, so their conversions are the UTF-8 ones.
bool AnsiToWide(const std::string& in, std::wstring& out) {
    return Utf8ToWide(in, out);
}

bool WideToOem(const std::wstring& in, std::string& out) {
    return WideToUtf8(in, out);
}

std::wstring AnsiToWide(const std::string& in) {
    return Utf8ToWide(in);
}

std::string WideToOem(const std::wstring& in) {
    return WideToUtf8(in);
}

bool AnsiToUtf8(const std::string& in, std::string& out) {
    return ThroughWide(in, out, AnsiToWide, WideToUtf8);
}

std::string AnsiToUtf8(const std::string& in) {
    return Converted(in, AnsiToUtf8);
}

bool Utf8ToOem(const std::string& in, std::string& out) {
    return ThroughWide(in, out, Utf8ToWide, WideToOem);
}

std::string Utf8ToOem(const std::string& in) {
    return Converted(in, Utf8ToOem);
}

SStringW Utf8ToSStringW(std::string text) {
    return SStringW(Utf8ToWide(text));
}

SStringA SStringWToUtf8(const SStringW& text) {
    return SStringA(WideToUtf8(text));
}

SStringA SStringWToOem(const SStringW& text) {
    return SStringA(WideToOem(text));
}

char* WideToNarrowArray(const wchar_t* text) {
    std::string narrow = text ? WideToUtf8(std::wstring(text)) : std::string();
    char* result = new char[narrow.size() + 1];
    std::memcpy(result, narrow.c_str(), narrow.size() + 1);
    return result;
}

std::wstring Utf16ToWide(const std::u16string& in) {
    std::wstring out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t unit = in[i];
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            out += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (in[++i] - 0xDC00));
        } else {
            out += high || low ? kReplacement : static_cast<wchar_t>(unit);
        }
    }
    return out;
}

std::u16string WideToUtf16(const std::wstring& in) {
    std::u16string out;
    out.reserve(in.size());
    for (wchar_t c : in) {
        auto code = static_cast<char32_t>(c);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = kReplacement;
        if (code < 0x10000) {
            out += static_cast<char16_t>(code);
        } else {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return out;
}

bool DecodeCharset(const std::string& bytes, const char* charset, std::wstring& out) {
    iconv_t converter = iconv_open("WCHAR_T", charset);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    std::wstring result;
    std::vector<wchar_t> block(1024);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(block.data());
        size_t outLeft = block.size() * sizeof(wchar_t);
        size_t done = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        int error = errno;
        result.append(block.data(), block.size() - outLeft / sizeof(wchar_t));
        if (done != static_cast<size_t>(-1) || error == E2BIG)
            continue;
        // An invalid or cut-off sequence: mark it and go on after its first byte.
        result += kReplacement;
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    out = std::move(result);
    return true;
}

bool IsUtf8Text(const std::string& text) {
    int expected = 0;
    bool sawHigh = false;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (expected > 0) {
            if (byte < 0x80 || byte >= 0xC0)
                return false;
            --expected;
            continue;
        }
        if (byte < 0x80)
            continue;
        sawHigh = true;
        if (byte >= 0xFC && byte <= 0xFD)
            expected = 5;
        else if (byte >= 0xF8)
            expected = 4;
        else if (byte >= 0xF0)
            expected = 3;
        else if (byte >= 0xE0)
            expected = 2;
        else if (byte >= 0xC0)
            expected = 1;
        else
            return false;
    }
    return expected == 0 && sawHigh;
}

std::wstring ExceptionToWString(const std::exception& error) {
    return AnsiToWide(error.what());
}

std::wstring ExceptionToWStringUtf8(const std::exception& error) {
    return Utf8ToWide(error.what());
}
