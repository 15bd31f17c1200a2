#pragma once
// Mixes the copied clip or another audio file into the selection, which keeps
// its length; overflows are limited by a recovering gain.
#include "engine/actions/CDecodingAction.h"

class CActionMixer : public CDecodingAction {
public:
    int Do() override;

    std::wstring secondPath; // the clip file, or the chosen audio file
    int volume = 100;        // percent for a chosen file: 100 leaves it unchanged
    bool fromFile = false;   // false: the second sound is the clip

private:
    // The second sound's frames in the document's format, or empty.
    std::wstring PrepareSecondSource();
    bool MixFiles(const std::wstring& second, const std::wstring& mixed);
};
