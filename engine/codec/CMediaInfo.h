#pragma once
// What is known about an imported file and the working file made from it.
#include "foundation/SString.h"

#include <cstdint>
#include <map>

class CMediaInfo {
public:
    CMediaInfo() = default;
    // Describes the file at path before it is decoded; its working path is a new
    // temp name.
    explicit CMediaInfo(const SStringW& path);

    // Reads the container's tags, duration and size text.
    bool Probe();
    // decoded = whether the working file exists.
    bool CheckDecoded();

    SStringW GetArtist() const { return Tag(L"ARTIST"); }
    SStringW GetAlbum() const { return Tag(L"ALBUM"); }
    SStringW GetTitle() const { return Tag(L"TITLE"); }
    SStringW GetGenre() const { return Tag(L"GENRE"); }
    SStringW GetDate() const { return Tag(L"DATE"); }

    void SetFormat(int rate, int bits, int channelCount, int64_t frames);
    void SetDecodedFrames(int64_t frames) { decodedFrames = frames; }

    SStringW workingPath;
    SStringW sourcePath;
    SStringW sizeText;
    int64_t fileSize = 0;
    std::map<SStringW, SStringW> tags; // keys upper case
    int formatId = 0;
    int64_t decodedFrames = 0;
    int duration = 0; // seconds
    int sampleRate = 0;
    int bitsPerSample = 0;
    int channels = 0;
    SStringW fileName;
    SStringW secondName;
    SStringW folder;
    // Two numbers the record carries for its users; nothing here fills them.
    int userValue1 = 0;
    int userValue2 = 0;
    bool probed = false;
    bool decoded = false;
    // A flag for the record's users: cleared with decoded and once CheckDecoded
    // finds the working file.
    bool pending = false;

private:
    SStringW Tag(const wchar_t* key) const;
};
