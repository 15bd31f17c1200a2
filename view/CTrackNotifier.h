#pragma once
// Tells the track's host window about the track: UM_TRACK_NOTIFY with wParam
// the code and lParam the control's tag. The document and every copy of it
// (result records included) call it, from the UI thread and from the peak
// worker, possibly after the control is gone; so a notifier lives for the whole
// process and, once detached, posts nothing.
#include "engine/document/ICallbackConnectUI.h"
#include "platform/messages/Messages.h"

#include <mutex>

// wParam: 0 the peak file is ready, 1 the selection changed. lParam: the
// sending control's tag, which the host compares with its own live control.
inline constexpr UINT UM_TRACK_NOTIFY = 11023;

class CTrackNotifier final : public ICallbackConnectUI {
public:
    static constexpr int kPeaksReady = 0;
    static constexpr int kSelectionChanged = 1;

    // A notifier that is never freed; tag identifies the control to its host.
    static CTrackNotifier& Create(LPARAM tag);

    CTrackNotifier(const CTrackNotifier&) = delete;
    CTrackNotifier& operator=(const CTrackNotifier&) = delete;

    // The window that hears from the control; 0 for none.
    void SetHost(HWND host);
    // For good: the control is going away. No post starts or is under way
    // once this returns.
    void Detach();
    // Posts code to the host when there is a live one; arg is unused. Any thread.
    bool OnNotify(int code, int arg) override;

private:
    explicit CTrackNotifier(LPARAM tag) : m_tag(tag) {}

    std::mutex m_mutex;
    HWND m_host = 0; // guarded by m_mutex
    LPARAM m_tag;    // guarded by m_mutex
};
