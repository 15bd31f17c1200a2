/*
 * Percent-encodes and decodes byte strings for addresses and query strings. Decoding runs through
 * DecodeEscapes, where KeepsEscape decides which escapes stay written out. UrlNormalize decodes
 * that way and then encodes in address mode, and the query builders join encoded keys and values.
 */
#include "foundation/UrlCodec.h"

#include "foundation/TextConvert.h"

#include <cstring>

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    if (c <= '9')
        return c - '0';
    // Called only after IsHexDigit; setting bit 0x20 folds 'A' to 'F' onto 'a' to 'f'.
    return (c | 0x20) - 'a' + 10;
}

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool InSet(const char* set, unsigned char c) {
    // strchr also finds the set's terminator, so a zero byte must be refused here.
    return c != 0 && std::strchr(set, c);
}

bool IsEscapeAt(const std::string& text, size_t i) {
    // i + 2 < size makes sure both hex digits exist, so a '%' near the end stays literal.
    return text[i] == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) &&
           IsHexDigit(text[i + 2]);
}

// Decoded values whose escapes are kept: decoding them would change the address.
bool KeepsEscape(unsigned char value, bool keepPlusAndPercent) {
    if (IsAsciiAlnum(value) || InSet("!$&'()*,-./:;=?_@", value))
        return true;
    return keepPlusAndPercent && (value == '+' || value == '%');
}

std::string DecodeEscapes(const std::string& text, bool keepPlusAndPercent) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsEscapeAt(text, i)) {
            auto value =
                static_cast<unsigned char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            if (KeepsEscape(value, keepPlusAndPercent)) {
                // Only the '%' is copied here; the two digits follow unchanged in the next rounds,
                // so "%41" stays "%41".
                out += c;
                continue;
            }
            out += value == '+' ? ' ' : static_cast<char>(value);
            i += 2;
        } else {
            // A literal '+' always becomes a blank, in UrlNormalize too, where UrlEncode then
            // writes it as "%20".
            out += c == '+' ? ' ' : c;
        }
    }
    return out;
}

} // namespace

std::string UrlEncode(const std::string& text, bool urlMode) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            out += "%20";
        } else if (c == '+') {
            out += "%2B";
        } else if (urlMode && IsEscapeAt(text, i)) {
            out.append(text, i, 3);
            i += 2;
        } else if (IsAsciiAlnum(c) || InSet("*-._", c) || (urlMode && InSet("&/:=?", c))) {
            out += static_cast<char>(c);
        } else {
            // Every other byte, such as '#', becomes '%' and two upper-case hex digits: "%23".
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string UrlDecode(const std::string& text) {
    return DecodeEscapes(text, false);
}

// The ANSI code page is UTF-8 here, so bytes that are not UTF-8 are left as they
// are: converting them would only replace them and change the address.
std::string UrlNormalize(const std::string& url) {
    return UrlEncode(DecodeEscapes(url, true), true);
}

std::string UrlDecodeToUtf8(const std::string& text) {
    std::string decoded = UrlDecode(text);
    return IsUtf8Text(decoded) ? decoded : AnsiToUtf8(decoded);
}

std::string BuildQueryString(const std::map<std::string, std::string>& pairs, bool encode) {
    std::string out;
    // Pairs come out in the map's key order, joined by '&'; an empty map gives an empty text.
    for (const auto& [key, value] : pairs) {
        if (!out.empty())
            out += '&';
        out += encode ? UrlEncode(key, false) : key;
        out += '=';
        out += encode ? UrlEncode(value, false) : value;
    }
    return out;
}

std::string BuildUrlWithQuery(const std::string& url,
                              const std::map<std::string, std::string>& pairs, bool encode) {
    // The '?' is added even for an empty map, giving "url?".
    return url + "?" + BuildQueryString(pairs, encode);
}
