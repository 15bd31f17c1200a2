/*
 * Fixed texts, one for each way an export can fail, for the export job to report. Each is an
 * inline constexpr wide string, so every file that includes this header shares one definition. A
 * full disk has its own text apart from other write failures.
 */
#pragma once
// Why an export failed, one text per step, as the export job reports it.

inline constexpr wchar_t kExportNoContainer[] = L"No audio format is known for this file name.";
inline constexpr wchar_t kExportCannotCreate[] = L"The output file cannot be created.";
inline constexpr wchar_t kExportNameTooLong[] =
    L"The output file name is longer than the folder's file system allows.";
inline constexpr wchar_t kExportFolderInTheWay[] = L"A folder already has the output file's name.";
inline constexpr wchar_t kExportNoEncoder[] = L"The encoder cannot be set up for this audio.";
inline constexpr wchar_t kExportCannotRead[] = L"The audio to export cannot be read.";
inline constexpr wchar_t kExportEncodeFailed[] = L"The encoder failed.";
inline constexpr wchar_t kExportWriteFailed[] = L"Writing the output file failed.";
inline constexpr wchar_t kExportNoRoom[] = L"There is not enough free space for the output file.";
inline constexpr wchar_t kExportTrailerFailed[] = L"The output file cannot be completed.";
inline constexpr wchar_t kExportNoAudio[] = L"There is no audio to export.";
inline constexpr wchar_t kExportStopped[] = L"The export was stopped.";
