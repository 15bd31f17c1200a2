#pragma once
// The audio formats the editor knows: which it opens, which it exports and with
// which quality choices, and the ids shared with the export's extension mapping.
#include "foundation/SString.h"

#include <map>
#include <vector>

// Id of "no such format" in the catalogue and in FormatIdFromExtension.
constexpr int kNoFormatId = 58;
// Formats the export treats apart: ogg and flac take a level rather than a bit
// rate, and FFmpeg knows the ringtone container only by its m4a name.
constexpr int kOggFormatId = 2;
constexpr int kFlacFormatId = 3;
constexpr int kRingtoneFormatId = 6;

struct CAudioFormatOption {
    int formatId = kNoFormatId;
    SStringW label;
    double value = 0; // kbit/s, or a level for ogg and flac, 0 for wav
};

struct CAudioFormat {
    int formatId = kNoFormatId;
    SStringW extension; // lower case, no dot
    SStringW label;
    int canOpen = 0;
    int canExport = 0;
    std::vector<CAudioFormatOption> options;

    int GetOptionCount() const { return static_cast<int>(options.size()); }
    std::vector<double> GetOptionValues() const;
};

// The process-wide catalogue, built on first use.
const std::vector<CAudioFormat>& GetFormatCatalog();
// Exact match on the lower-cased text; the not-found record (id 58) otherwise.
CAudioFormat FindFormatByExtension(const SStringW& extension);
CAudioFormat FindFormatById(int formatId);
std::vector<CAudioFormat> GetOpenableFormats();
std::vector<CAudioFormat> GetExportableFormats();
// Extension to extension, one entry per openable format.
std::map<SStringW, SStringW> BuildOpenableFormatMap();

// The export's own extension mapping: the id for the text after the last '.'.
int FormatIdFromExtension(const SStringW& path);
