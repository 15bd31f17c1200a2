#pragma once
// Glue between the voice removal and the Nyquist interpreter: feeds the selection to the
// interpreter, takes its result into a float file and keeps what it prints.
#include "engine/actions/ActionFile.h"
#include "engine/codec/CMediaInfo.h"
#include "platform/messages/Messages.h"
#include "platform/nyquist/CNyquistBridge.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CNyquistEffect {
public:
    // The two functions the program texts call, made in the interpreter once per process.
    static void AddBuiltins(CNyquistBridge& bridge);

    // The program: the settings prefix, the band edges and the voice-removal script.
    std::string BuildProgram() const;
    // Routes the interpreter's callbacks here and hands it the selection.
    void Attach(CNyquistBridge& bridge);
    // Closes the files of the run; false when a write of the result failed.
    bool Finish();
    // Replaces the log file with the printed output.
    bool WriteErrorLog(const std::wstring& path) const;

    static int GetSamples(float* buffer, int channel, int64_t start, int64_t count, void* user);
    static int PutSamples(float* buffer, int channel, int64_t start, int64_t count, int64_t total,
                          void* user);
    static void OnOutputChar(int ch, void* user);
    static void OnOsPoll(void* user);

    std::atomic<bool> stopRequest{false};
    std::atomic<bool> breakRequest{false};
    std::atomic<bool> continueRequest{false};
    std::string outputText;
    std::atomic<bool> running{true};
    CMediaInfo mediaInfo;
    int64_t firstFrame = 0;
    int64_t lastFrame = 0;
    double lowRange = 0;
    double highRange = 0;
    std::wstring inputPath;
    std::wstring outputPath;
    HWND window = 0;

private:
    int ReadBlock(float* buffer, int channel, int64_t start, int64_t count);
    int WriteBlock(const float* buffer, int64_t start, int64_t count, int64_t total);
    // Posts UM_PROGRESS when the percentage changed.
    void PostProgress(int percent);

    CNyquistBridge* m_bridge = nullptr;
    FilePtr m_input;
    FilePtr m_output;
    bool m_writeFailed = false;
    int m_lastProgress = -1;
    std::vector<std::vector<float>> m_channels; // the block being read, one array per channel
};
