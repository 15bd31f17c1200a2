/*
 * Builds a record of an imported file from its path alone, then fills it in stages. The
 * constructor picks a new temp working path ending in .pcm, takes the format id from the
 * extension, and splits the path at its last slash into name and folder. Probe opens the source,
 * copies its container metadata into tags under upper-cased keys, and sets the duration and size
 * text. CheckDecoded later marks the record decoded once the working file exists, and SetFormat
 * records the decoded format.
 */
#include "engine/codec/CMediaInfo.h"

#include "engine/actions/ActionFile.h"
#include "engine/codec/CAudioFormat.h"
#include "engine/codec/FfmpegPtr.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace {

// Divides by 1024 until under 1024 or at GB: 1536 gives "1.50 KB", and 2 TB stays "2048.00 GB".
SStringW SizeText(int64_t bytes) {
    static const wchar_t* const units[] = {L"B", L"KB", L"MB", L"GB"};
    double size = static_cast<double>(bytes);
    int unit = 0;
    while (size >= 1024 && unit < 3) {
        size /= 1024;
        ++unit;
    }
    wchar_t text[64];
    swprintf(text, 64, L"%.2f %ls", size, units[unit]);
    return text;
}

} // namespace

CMediaInfo::CMediaInfo(const SStringW& path)
    : workingPath(GetTempDir() + NewTempName() + L".pcm"), sourcePath(path),
      formatId(FormatIdFromExtension(path)) {
    const uint64_t length = GetFileLength(path);
    // A length of UINT64_MAX is stored as -1.
    fileSize = length == UINT64_MAX ? -1 : static_cast<int64_t>(length);
    const size_t slash = path.rfind(L'/');
    fileName = slash == SStringW::npos ? path : SStringW(path.substr(slash + 1));
    secondName = fileName;
    // Keeps the trailing slash; a path without a slash gives an empty folder.
    folder = path.substr(0, path.size() - fileName.size());
}

bool CMediaInfo::Probe() {
    // Set before opening, so a file that fails to open still counts as probed.
    probed = true;
    InputContextPtr input = OpenInputFile(sourcePath);
    if (!input)
        return false;
    AVFormatContext* raw = input.get();
    const AVDictionaryEntry* entry = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry; passing the previous entry
    // steps to the next.
    while ((entry = av_dict_get(raw->metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        SStringW key = Utf8ToWide(entry->key);
        std::transform(key.begin(), key.end(), key.begin(),
                       [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
        // Keys differing only in case collapse, and the later value wins.
        tags[key] = Utf8ToWide(entry->value);
    }
    // Duration is in AV_TIME_BASE units and truncates: 2,500,000 gives 2 seconds. A zero duration
    // leaves sizeText empty.
    duration = raw->duration > 0 ? static_cast<int>(raw->duration / AV_TIME_BASE) : 0;
    if (duration > 0)
        sizeText = SizeText(fileSize);
    return true;
}

bool CMediaInfo::CheckDecoded() {
    // Can turn decoded back to false; pending is cleared only when the file is found.
    decoded = PathExists(workingPath);
    if (decoded)
        pending = false;
    return decoded;
}

void CMediaInfo::SetFormat(int rate, int bits, int channelCount, int64_t frames) {
    sampleRate = rate;
    bitsPerSample = bits;
    channels = channelCount;
    decodedFrames = frames;
}

SStringW CMediaInfo::Tag(const wchar_t* key) const {
    auto it = tags.find(key);
    // A missing tag gives an empty string.
    return it == tags.end() ? SStringW() : it->second;
}
