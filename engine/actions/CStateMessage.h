#pragma once
// The record carried by UM_TASK_RESULT: allocated by the sender, deleted by the
// receiver (or by the message layer when the window went away first).
#include "engine/EngineMessages.h"
#include "engine/codec/CMediaInfo.h"
#include "engine/document/CWaveDoc.h"

#include <string>

enum EStateStatus : int {
    STATE_DONE = 0,
    STATE_DECODE_FAILED = -1,
    STATE_EXPORT_FAILED = -2,
    STATE_CANCELLED = -99999,
};

class CStateMessage {
public:
    CMediaInfo mediaInfo;
    CWaveDoc doc;
    std::wstring path; // the document's working path, or the output file of an export
    int status = STATE_DONE;
    std::wstring message;
};

// Disposer for records of undeliverable UM_TASK_RESULT messages.
void DisposeStateMessage(UINT msg, WPARAM wParam, LPARAM lParam);

// Posts UM_TASK_RESULT with the record (may be null); the record is freed when
// the window is gone. Returns whether it was posted. The pool job that posts it
// has handed over its result (CTaskPool::ResultHandedOver).
bool PostStateMessage(HWND window, int kind, CStateMessage* record);
