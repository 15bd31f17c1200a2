#pragma once
// A log file of its own: each message is written at once as a dated entry
// "[Date YYYYmmdd#HH-MM-SS]\n<message>\n". Entries are written only while
// dating is on (it is off at first). Several threads may log through one object.
#include "foundation/CCriticalSection.h"
#include "foundation/CLogFile.h"
#include "foundation/CUniteBase.h"

#include <string>
#include <type_traits>

class CLogFileEx : public CUniteBase {
public:
    CLogFileEx() = default;
    ~CLogFileEx() override = default;
    CLogFileEx(const CLogFileEx&) = delete;
    CLogFileEx& operator=(const CLogFileEx&) = delete;

    // The file name in folder, which is made when missing; an empty folder
    // leaves name as the whole path. False for an empty name
    // ("Error:日志文件名称不能为空!") or a folder that cannot be made
    // ("Error:创建日志文件夹失败!<folder>"); the old file is forgotten either way.
    bool SetLogFile(std::wstring folder, std::wstring name);
    void SetDated(bool dated);
    const std::wstring& GetFullPath() const { return m_fullPath; }

    // Formats the message and, while dating is on, appends its entry to the
    // file. True for an empty message and, with dating off, without writing.
    // False when the format cannot be applied or the file cannot be written,
    // with the reason as error text.
    template <class... Args> bool Log(const wchar_t* format, Args... args) {
        static_assert((std::is_scalar_v<Args> && ...), "pass c_str(), not string objects");
        return LogFormatted(format, args...);
    }

    // Creates or empties the file: 0 or the error number.
    int CreateLogFile();
    // Deletes the file, when one is set.
    void DeleteLogFile();

private:
    bool LogFormatted(const wchar_t* format, ...);
    bool Fail(const wchar_t* reason);

    CCriticalSection m_logLock; // guards every field below
    bool m_dated = false;
    CLogFile m_log;
    std::wstring m_fileName;
    std::wstring m_folder;
    std::wstring m_fullPath;
    std::wstring m_message;
};
