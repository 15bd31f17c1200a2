#pragma once
// The text of a call stack, one formatted line per frame, symbolised with
// Boost.Stacktrace (its libbacktrace backend) and dladdr. Not async-signal-safe:
// a crash handler records raw frames and a thread of its own formats them.
#include "online/crash/DumpCatchInterface.h"

#include <cstdint>
#include <string>

// One frame as its line shows it; empty texts and 0 stand for unknown.
struct SStackFrameInfo {
    std::string file;
    unsigned line = 0;
    unsigned lineDisplacement = 0; // never known here
    std::string module;            // the file name without its folder
    std::string symbol;            // demangled
    uintptr_t symbolDisplacement = 0;
};

class CRuntimeStack {
public:
    static constexpr const char* kFrameFormat = "%f(%l) : %m at %s\n";
    static constexpr int kAllFrames = -1;

    CRuntimeStack() = default;
    // The stack recorded in pointers' context, at most count frames (a negative
    // count: all). Empty when pointers or its context is null.
    explicit CRuntimeStack(const EXCEPTION_POINTERS* pointers, int count = kAllFrames);

    // The calling thread's stack, starting at the caller of this function.
    static CRuntimeStack CaptureHere(int count = kAllFrames);

    // frames[0, frameCount) written with format; the walk stops after count
    // frames (negative: never) and at the first address outside every loaded module.
    static std::string Format(const void* const* frames, size_t frameCount, int count,
                              const char* format);

    // One frame through format: "%%" a percent sign, "%f" the source file (one
    // blank when unknown), "%l" its line, "%ld" the displacement in the line,
    // "%m" the module ("?.?" when unknown), "%s" the symbol with "()" ("?()" when
    // unknown), "%sd" the symbol displacement; "%" with any other character gives
    // both characters; everything else is copied.
    static std::string FormatFrame(const char* format, const SStackFrameInfo& frame);

    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};
