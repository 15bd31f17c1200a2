#pragma once
// A dialog that CDlgStack can close.
#include "platform/messages/Messages.h"

class IDlgRecall {
public:
    virtual ~IDlgRecall() = default;
    // Closes the dialog; returns the code used.
    virtual int Recall() = 0;
    // 0 before its window exists.
    virtual HWND GetRecallHwnd() const = 0;
};
