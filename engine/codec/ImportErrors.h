#pragma once
// Why an import failed, as the import job reports it.

inline constexpr wchar_t kImportNotAudio[] = L"The file is not audio that the editor can read.";
inline constexpr wchar_t kImportNoAudio[] = L"The file holds no audio.";
inline constexpr wchar_t kImportBeyondLimits[] =
    L"The audio's sample rate or number of channels is beyond what the editor can process.";
inline constexpr wchar_t kImportWriteFailed[] = L"The working copy of the audio cannot be written.";
