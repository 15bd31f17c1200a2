#pragma once
// The record the advertising bridge sends the bottom bar with WM_COPYDATA, and
// the helpers that send it. Sender and receiver share the process: the record
// points into the sender's memory.
#include "platform/messages/CopyDataMessage.h"

#include <cstdint>

// Run the record's script in the bar's advertising view.
constexpr std::int32_t kAdCommandRunScript = 20002;

struct AdCopyData {
    std::int32_t command = -1;       // kAdCommandRunScript, -1 in an empty record
    wchar_t text[260] = {};          // all zero as sent
    const wchar_t* script = nullptr; // zero-terminated, owned by the sender
};

// One definition for sender and receiver: the command, the text, then the
// pointer at its natural alignment (1056 bytes with 4-byte wide characters).
static_assert(sizeof(wchar_t) == 4 && sizeof(void*) == 8 && sizeof(AdCopyData) == 1056,
              "AdCopyData is laid out for 64-bit Linux");

// The size a receiver accepts. The record was 528 bytes where pointers and wide
// characters are narrower; only its own process ever reads it.
constexpr std::uint32_t kAdCopyDataBytes = sizeof(AdCopyData);

// A copy-data header of kind 0 and kAdCopyDataBytes pointing at record.
COPYDATASTRUCT FillAdCopyData(const AdCopyData* record);

// Sends record to window as WM_COPYDATA and returns once it was handled (on
// the window's own thread); true when the handler returned non-zero. False
// without sending for a null window or record, and false for a dead window.
bool SendAdCopyData(HWND window, const AdCopyData* record);
