#pragma once
// How the document tells the view that shows it about its peak file.

class ICallbackConnectUI {
public:
    virtual ~ICallbackConnectUI() = default;
    // Code 0, argument 0: a peak file is complete. Called from the peak worker.
    virtual bool OnNotify(int code, int arg) = 0;
};
