/*
 * Converts between UTF-8, wide (UTF-32) and UTF-16 text; the ANSI and OEM forms map to UTF-8, and
 * legacy character sets are decoded through iconv. The base conversions cut their input at the
 * first NUL and call TextRecode's decoders and encoders. The other forms are built from them, and
 * narrow-to-narrow ones take a detour through wide text. IsUtf8Text only classifies bytes and
 * converts nothing.
 */
#include "foundation/TextConvert.h"

#include "platform/files/TextRecode.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

using Decoder = bool (*)(const std::string&, std::wstring&);
using Encoder = bool (*)(const std::wstring&, std::string&);

bool ThroughWide(const std::string& in, std::string& out, Decoder decode, Encoder encode) {
    std::wstring wide;
    // Fails if either step fails; the encoder never runs after a failed decode.
    return decode(in, wide) && encode(wide, out);
}

// The returning form of a narrow-to-narrow conversion.
std::string Converted(const std::string& in, bool (*convert)(const std::string&, std::string&)) {
    std::string out;
    // The conversion's result flag is dropped; out holds whatever the conversion wrote.
    convert(in, out);
    return out;
}

// Text ends at its first NUL, as the conversions read it.
std::string_view UpToNul(const std::string& in) {
    // find returns npos when there is no NUL, and substr then keeps the whole text; "ab\0cd" gives
    // "ab".
    return std::string_view(in).substr(0, in.find('\0'));
}

std::wstring_view UpToNul(const std::wstring& in) {
    return std::wstring_view(in).substr(0, in.find(L'\0'));
}

} // namespace

bool Utf8ToWide(const std::string& in, std::wstring& out) {
    out = DecodeUtf8(UpToNul(in));
    return true;
}

bool WideToUtf8(const std::wstring& in, std::string& out) {
    out = EncodeUtf8(UpToNul(in));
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
    // A null text gives a one-byte array holding only the terminator; the copy takes the
    // terminator too, so the result is NUL-terminated.
    std::string narrow = text ? WideToUtf8(std::wstring(text)) : std::string();
    char* result = new char[narrow.size() + 1];
    std::memcpy(result, narrow.c_str(), narrow.size() + 1);
    return result;
}

std::wstring Utf16ToWide(const std::u16string& in) {
    return DecodeUtf16(in);
}

std::u16string WideToUtf16(const std::wstring& in) {
    return EncodeUtf16(in);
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
        // iconv moves in and inLeft past what it converted and reports E2BIG when the block is
        // full; the converted part is appended either way, and the loop goes on.
        size_t done = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        int error = errno;
        result.append(block.data(), block.size() - outLeft / sizeof(wchar_t));
        if (done != static_cast<size_t>(-1) || error == E2BIG)
            continue;
        // An invalid or cut-off sequence: mark it and go on after its first byte.
        result += kReplacement;
        // Skipping one byte ensures progress, so a sequence cut off at the end can become several
        // U+FFFD, one per byte skipped.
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
        // expected counts the continuation bytes still owed: C3 A9 sets 1 at C3, and A9, which
        // lies in 80..BF, brings it back to 0, so "é" passes.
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
    // Pure ASCII fails on sawHigh, and text that ends inside a sequence fails on expected.
    return expected == 0 && sawHigh;
}

std::wstring ExceptionToWString(const std::exception& error) {
    // what() is read as ANSI, which is UTF-8 here, so both functions give the same text.
    return AnsiToWide(error.what());
}

std::wstring ExceptionToWStringUtf8(const std::exception& error) {
    return Utf8ToWide(error.what());
}
