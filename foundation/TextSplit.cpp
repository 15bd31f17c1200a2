/*
 * Trims texts at either end and splits them into pieces, in wide form, with narrow forms that
 * convert through the wide ones. SplitString and SplitWString share SplitAnyOf, which cuts at any
 * single delimiter character; the two differ only in trimming and in the empty last piece.
 * SplitByString instead cuts at a whole delimiter text.
 */
#include "foundation/TextSplit.h"

#include "foundation/TextConvert.h"

namespace {

// The four characters that TrimWhitespace and TrimWhitespaceEnds trim, each used as a
// one-character set, in this order.
const wchar_t* const kWhitespace[] = {L" ", L"\t", L"\r", L"\n"};

std::wstring TrimLeading(const std::wstring& text, const std::wstring& set) {
    size_t first = text.find_first_not_of(set);
    return first == std::wstring::npos ? std::wstring() : text.substr(first);
}

std::wstring TrimTrailing(const std::wstring& text, const std::wstring& set) {
    size_t last = text.find_last_not_of(set);
    return last == std::wstring::npos ? std::wstring() : text.substr(0, last + 1);
}

// Pieces between the delimiter characters; the piece after the last delimiter
// is added only when keepEmptyRest or when it is not empty.
std::vector<std::wstring> SplitAnyOf(const std::wstring& text, const std::wstring& delimiters,
                                     bool trim, bool keepEmptyRest) {
    std::vector<std::wstring> pieces;
    // Trimming goes through TrimWhitespace, so a piece made only of blanks becomes empty but is
    // still kept.
    auto add = [&](std::wstring piece) {
        pieces.push_back(trim ? TrimWhitespace(std::move(piece)) : std::move(piece));
    };
    size_t start = 0;
    for (size_t found = text.find_first_of(delimiters); found != std::wstring::npos;
         found = text.find_first_of(delimiters, start)) {
        add(text.substr(start, found - start));
        start = found + 1;
    }
    // For "a,,b," with ",", the loop adds "a", "" and "b" and leaves start at the end; a fourth,
    // empty piece follows only with keepEmptyRest.
    if (keepEmptyRest || start < text.size())
        add(text.substr(start));
    return pieces;
}

} // namespace

std::wstring TrimChars(std::wstring text, const std::wstring& set) {
    if (text.empty() || set.empty())
        return text;
    return TrimTrailing(TrimLeading(text, set), set);
}

std::wstring TrimWhitespace(std::wstring text) {
    // Each pass removes only runs of its own character, at both ends of what the earlier passes
    // left.
    for (const wchar_t* one : kWhitespace)
        text = TrimChars(std::move(text), one);
    return text;
}

std::wstring TrimWhitespaceEnds(std::wstring text) {
    for (const wchar_t* one : kWhitespace)
        text = TrimLeading(text, one);
    for (const wchar_t* one : kWhitespace)
        text = TrimTrailing(text, one);
    return text;
}

std::string TrimChars(const std::string& text, const std::string& set) {
    // Both texts are widened from the ANSI code page first, so the set is matched by character,
    // not by byte.
    return WideToOem(TrimChars(AnsiToWide(text), AnsiToWide(set)));
}

std::string TrimWhitespace(const std::string& text) {
    return WideToOem(TrimWhitespace(AnsiToWide(text)));
}

// One character past each delimiter: skipping the whole delimiter set would
// drop characters and could start past the end of the text.
std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& delimiters) {
    return SplitAnyOf(text, delimiters, true, true);
}

std::vector<std::wstring> SplitWString(const std::wstring& text, const std::wstring& delimiters,
                                       bool trim) {
    return SplitAnyOf(text, delimiters, trim, false);
}

std::vector<std::wstring> SplitByString(const std::wstring& text, const std::wstring& delimiter) {
    std::vector<std::wstring> pieces;
    // An empty delimiter would be found at the same position forever, so it yields no pieces at
    // all.
    if (delimiter.empty())
        return pieces;
    size_t start = 0;
    for (size_t found = text.find(delimiter); found != std::wstring::npos;
         found = text.find(delimiter, start)) {
        pieces.push_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
    // The rest is always added: "a--" split at "--" gives "a" and an empty piece.
    pieces.push_back(text.substr(start));
    return pieces;
}
