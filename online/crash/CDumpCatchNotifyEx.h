#pragma once
// The observer registry of a crash capture: turns a crash into a report text
// ("UnhandledException：", the time the stack took, the stack) and hands it to
// every observer. The crash-capture component uses it as its registry.
#include "online/crash/DumpCatchInterface.h"

#include <mutex>
#include <vector>

namespace CatchDumpFile {

class CDumpCatchNotifyBase {
public:
    virtual int OnException(EXCEPTION_POINTERS* pointers) = 0;

protected:
    ~CDumpCatchNotifyBase() = default;
};

} // namespace CatchDumpFile

class CDumpCatchNotifyEx : public CatchDumpFile::CDumpCatchNotifyBase,
                           public CDumpCatchNotifyExInterface {
public:
    CDumpCatchNotifyEx() = default;
    CDumpCatchNotifyEx(const CDumpCatchNotifyEx&) = delete;
    CDumpCatchNotifyEx& operator=(const CDumpCatchNotifyEx&) = delete;
    virtual ~CDumpCatchNotifyEx() = default;

    // Builds the report text of pointers' stack and notifies the observers; 1.
    int OnException(EXCEPTION_POINTERS* pointers) override;
    // Calls every observer in the order added with pointers and text; 1.
    virtual int NotifyObservers(EXCEPTION_POINTERS* pointers, const char* text);
    void AddObserver(CDumpCatchObserverBase* observer) override;

private:
    std::mutex m_observersMutex;
    std::vector<CDumpCatchObserverBase*> m_observers; // guarded by m_observersMutex; not owned
};
