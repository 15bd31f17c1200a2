#pragma once
// Debug text for a developer. Without a sink it goes nowhere, like debug output
// with no debugger attached; tests install a sink to read it.
#include <functional>
#include <string>

using DebugSink = std::function<void(const std::wstring& text)>;

// Replaces the process-wide sink; an empty one discards the text.
void SetDebugSink(DebugSink sink);
void OutputDebugStringW(const std::wstring& text);
