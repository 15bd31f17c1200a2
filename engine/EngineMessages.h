#pragma once
// Window messages through which the engine reports to the main window.
#include "platform/messages/Messages.h"

// wParam 0, lParam percent 0 to 100.
inline constexpr UINT UM_PROGRESS = 1224;
// wParam the current frame (low 32 bits), lParam 0.
inline constexpr UINT UM_PLAY_POSITION = 1225;
// wParam one of ETaskResultKind, lParam the record (or 0).
inline constexpr UINT UM_TASK_RESULT = 1231;

enum ETaskResultKind : int {
    TASK_RESULT_EDIT = 0,          // CStateMessage with the after state, or 0 without result
    TASK_RESULT_NOISE_PROFILE = 4, // the noise-profile record
    TASK_RESULT_DECODE = 9,        // CStateMessage
    TASK_RESULT_ENCODE = 10,       // CStateMessage
    TASK_RESULT_REDO = 11,         // CStateMessage with the after state
    TASK_RESULT_UNDO = 12,         // CStateMessage with the before state
};
