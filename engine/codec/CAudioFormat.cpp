/*
 * Builds the process-wide catalogue of audio formats once and answers lookups on it. Each row
 * holds an id, a lower-case extension, a label, open and export flags and, for exportable rows,
 * the quality choices: bit rates in kbit/s, or numbered levels for ogg and flac. Lookups scan the
 * whole catalogue; FindLast returns the last matching row or a default record with kNoFormatId,
 * and CopyRows keeps the catalogue's order. FormatIdFromExtension does not use the catalogue but
 * its own table, which also holds extensions the catalogue lacks.
 */
#include "engine/codec/CAudioFormat.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <tuple>
#include <utility>

namespace {

SStringW Lower(SStringW text) {
    // Cases each wide character by itself with towlower, so the result follows the current C
    // locale.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

SStringW Upper(SStringW text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return text;
}

SStringW BitRateLabel(double kbps, bool twoDecimals) {
    // 128 gives "128kbps"; with twoDecimals, 4.75 gives "4.75kbps".
    wchar_t text[32];
    if (twoDecimals)
        swprintf(text, 32, L"%.2fkbps", kbps);
    else
        swprintf(text, 32, L"%.0fkbps", kbps);
    return text;
}

std::vector<CAudioFormatOption> BitRates(int id, std::initializer_list<double> values,
                                         bool twoDecimals = false) {
    std::vector<CAudioFormatOption> options;
    for (double v : values)
        options.push_back({id, BitRateLabel(v, twoDecimals), v});
    return options;
}

std::vector<CAudioFormatOption> Levels(int id, std::initializer_list<double> values) {
    std::vector<CAudioFormatOption> options;
    // Labels number the levels by position: ogg's {2, 4, 6, 8, 10} gives label "3" for value 6.
    int digit = 1;
    for (double v : values)
        options.push_back({id, std::to_wstring(digit++), v});
    return options;
}

CAudioFormat Row(int id, const wchar_t* ext, int canOpen, int canExport,
                 std::vector<CAudioFormatOption> options = {}, const wchar_t* label = nullptr) {
    SStringW extension = ext;
    // Without a label the upper-cased extension is used: "mp3" gets "MP3".
    return {id,      extension, label ? SStringW(label) : Upper(extension),
            canOpen, canExport, std::move(options)};
}

std::vector<CAudioFormat> BuildCatalog() {
    const std::initializer_list<double> mpegRates = {8,  16,  24,  32,  40,  48,  56,  64,  80,
                                                     96, 112, 128, 144, 160, 192, 224, 256, 320};
    const std::initializer_list<double> aacRates = {8,  16, 24,  32,  40,  48,
                                                    56, 64, 128, 192, 256, 320};
    std::vector<CAudioFormat> rows = {
        Row(0, L"mp3", 1, 1, BitRates(0, mpegRates)),
        Row(1, L"wav", 1, 1, {{1, L"无可设置选项", 0}}),
        Row(2, L"ogg", 1, 1, Levels(2, {2, 4, 6, 8, 10})),
        Row(3, L"flac", 1, 1, Levels(3, {2, 4, 6, 8, 12})),
        Row(4, L"mp2", 1, 1, BitRates(4, mpegRates)),
        Row(5, L"m4a", 1, 1, BitRates(5, aacRates)),
        Row(6, L"m4r", 1, 1, BitRates(6, aacRates)),
        Row(8, L"ac3", 1, 1,
            BitRates(
                8, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512})),
        Row(9, L"amr", 1, 1, BitRates(9, {4.75, 5.15, 5.90, 6.70, 7.40, 7.95, 10.20, 12.20}, true)),
        Row(10, L"wma", 1, 1, BitRates(10, {24, 32, 40, 48, 64, 80, 96, 128, 160, 192, 256, 320})),
        Row(57, L"", 0, 0, {}, L""),
    };
    const std::pair<const wchar_t*, int> openOnly[] = {
        {L"m4b", 7},  {L"mka", 11}, {L"aiff", 12}, {L"aifc", 20}, {L"caf", 13}, {L"aac", 14},
        {L"ape", 15}, {L"mmf", 16}, {L"wv", 17},   {L"au", 18},   {L"voc", 19}, {L"3gpp", 22},
        {L"dff", 23}, {L"dsd", 24}, {L"dsf", 25},  {L"dst", 26},  {L"sacd", 27}};
    // Open-only rows get no options and can't be exported.
    for (auto [ext, id] : openOnly)
        rows.push_back(Row(id, ext, 1, 0));
    const std::tuple<const wchar_t*, int, const wchar_t*> closed[] = {
        {L"ncm", 37, nullptr},    {L"kwm", 36, nullptr},     {L"mflac", 38, nullptr},
        {L"mgg", 39, nullptr},    {L"qmc0", 40, nullptr},    {L"qmc2", 41, nullptr},
        {L"qmc3", 42, nullptr},   {L"qmcflac", 43, nullptr}, {L"qmcogg", 44, nullptr},
        {L"bkcmp3", 45, nullptr}, {L"bkcflac", 46, nullptr}, {L"tkm", 47, nullptr},
        {L"xmflac", 48, L"FLAC"}, {L"xmm4a", 51, L"M4A"},    {L"xmmp3", 50, L"MP3"},
        {L"xmwav", 49, L"WAV"},   {L"xmape", 52, L"APE"},    {L"kgma", 53, nullptr},
        {L"kgm", 54, nullptr},    {L"xm", 56, nullptr}};
    // These rows can neither be opened nor exported; a given label replaces the upper-cased
    // extension.
    for (auto [ext, id, label] : closed)
        rows.push_back(Row(id, ext, 0, 0, {}, label));
    return rows;
}

template <class Match> CAudioFormat FindLast(Match match) {
    // A default record carries formatId kNoFormatId, so a lookup that matches nothing returns it.
    CAudioFormat found;
    for (const CAudioFormat& row : GetFormatCatalog())
        if (match(row))
            found = row;
    return found;
}

template <class Keep> std::vector<CAudioFormat> CopyRows(Keep keep) {
    std::vector<CAudioFormat> rows;
    for (const CAudioFormat& row : GetFormatCatalog())
        if (keep(row))
            rows.push_back(row);
    return rows;
}

} // namespace

std::vector<double> CAudioFormat::GetOptionValues() const {
    std::vector<double> values;
    for (const CAudioFormatOption& option : options)
        values.push_back(option.value);
    return values;
}

const std::vector<CAudioFormat>& GetFormatCatalog() {
    // A function-local static is built once, and C++ makes its first construction safe against
    // concurrent callers.
    static const std::vector<CAudioFormat> catalog = BuildCatalog();
    return catalog;
}

CAudioFormat FindFormatByExtension(const SStringW& extension) {
    const SStringW wanted = Lower(extension);
    return FindLast([&](const CAudioFormat& row) { return row.extension == wanted; });
}

CAudioFormat FindFormatById(int formatId) {
    return FindLast([&](const CAudioFormat& row) { return row.formatId == formatId; });
}

std::vector<CAudioFormat> GetOpenableFormats() {
    return CopyRows([](const CAudioFormat& row) { return row.canOpen != 0; });
}

std::vector<CAudioFormat> GetExportableFormats() {
    return CopyRows([](const CAudioFormat& row) { return row.canExport != 0; });
}

std::map<SStringW, SStringW> BuildOpenableFormatMap() {
    std::map<SStringW, SStringW> map;
    // The map's keys also drop repeats, so an extension appears once however many rows carry it.
    for (const CAudioFormat& row : GetOpenableFormats())
        map[row.extension] = row.extension;
    return map;
}

int FormatIdFromExtension(const SStringW& path) {
    static const std::map<SStringW, int> ids = {
        {L"mp3", 0},   {L"wav", 1},  {L"ogg", 2},  {L"flac", 3}, {L"mp2", 4},   {L"m4a", 5},
        {L"m4r", 6},   {L"ac3", 8},  {L"amr", 9},  {L"wma", 10}, {L"aiff", 12}, {L"caf", 13},
        {L"aac", 14},  {L"ape", 15}, {L"mmf", 16}, {L"wv", 17},  {L"au", 18},   {L"voc", 19},
        {L"aifc", 20}, {L"3gp", 21}, {L"avi", 28}, {L"flv", 29}, {L"mkv", 30},  {L"mov", 31},
        {L"mp4", 32},  {L"mpg", 33}, {L"swf", 34}, {L"wmv", 35}};
    // The id comes from the text after the last dot anywhere in the path: "Song.MP3" gives "mp3"
    // and id 0; no dot, or a dot only in a folder name such as "a.b/c", gives kNoFormatId.
    const size_t dot = path.rfind(L'.');
    if (dot == SStringW::npos)
        return kNoFormatId;
    auto it = ids.find(Lower(path.substr(dot + 1)));
    return it == ids.end() ? kNoFormatId : it->second;
}
