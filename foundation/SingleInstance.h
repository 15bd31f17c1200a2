#pragma once
// One running editor per user. The first instance holds a lock file (flock) for
// its whole run, so a run that crashed never blocks the next one, and listens
// on a local socket for a single fixed request: raise the main window. A later
// start finds the lock taken, sends that request and ends.
// Both files live in $XDG_RUNTIME_DIR, else in a folder of the temp folder
// that only this user may enter; the socket takes requests from this user only.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

class CSingleInstance {
public:
    // folder: where the lock file and the socket live (it must exist and be
    // this user's alone); empty picks the per-user folder described above.
    explicit CSingleInstance(std::wstring folder = L"");
    // Stops listening and gives the lock up.
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // True when this object now holds the lock: onRaise then runs on a thread
    // of its own for each raise request, so it should only post to the UI (when
    // the socket cannot be opened, the lock still counts and no request comes).
    // False when another instance holds it, or when no lock can be had (no
    // private folder or lock file).
    bool Acquire(std::function<void()> onRaise);
    // True when the lock is taken by another instance (Acquire failed for that).
    bool IsHeldElsewhere() const { return m_heldElsewhere; }
    // Asks the instance that holds the lock to raise its window; true when the
    // request was delivered. A start that just took the lock gets about two
    // seconds to open its socket.
    bool SendRaiseRequest() const;

    // The socket's path; when it is too long for a socket address the socket is
    // reached through the folder held open.
    std::string SocketPath() const;

private:
    bool Listen();
    void Serve();
    void AnswerOne(int connection);

    std::string m_folder; // UTF-8, ends in '/'; empty when none could be had
    int m_folderFd = -1;  // the folder, held open (O_PATH) for the object's life
    std::function<void()> m_onRaise;
    int m_lockFd = -1;
    int m_listenFd = -1;
    int m_stopFd = -1; // an eventfd that wakes the listener to end
    bool m_heldElsewhere = false;
    std::thread m_listener;
};

enum class EInstanceCheck {
    kFirst,       // this process is the first instance, or no lock could be had
    kHandedOver,  // another instance runs and took the request to raise its window
    kUnreachable, // another instance holds the lock but took no request
};

// Start-up's check. kFirst makes this process the first instance for the rest
// of its life (also when no lock can be had, so the editor still starts);
// onRaise then runs on a listener thread whenever a later start asks. Otherwise
// another instance of this user runs and this process should end.
EInstanceCheck ActivateExistingInstance(std::function<void()> onRaise = {});
