#pragma once
// Text gathered in memory and appended to a log file on request. The file is
// written as UTF-8. Formats are printf-style wide formats (%ls for wide texts).
#include "foundation/CCriticalSection.h"
#include "foundation/CUniteBase.h"

#include <cstdint>
#include <string>
#include <type_traits>

class CLogFile : public CUniteBase {
public:
    CLogFile() = default;
    ~CLogFile() override = default;
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Formats into the format text and appends it to the log text. False when
    // the format cannot be applied: the format text then holds
    // "Err:_vsctprintf,CLogFile::addInfo" and the log text is unchanged.
    template <class... Args> bool addInfo(const wchar_t* format, Args... args) {
        static_assert((std::is_scalar_v<Args> && ...), "pass c_str(), not string objects");
        return AddFormatted(true, format, args...);
    }
    // The same into the format text alone ("...CLogFile::addInfoTemp" on failure).
    template <class... Args> bool addInfoTemp(const wchar_t* format, Args... args) {
        static_assert((std::is_scalar_v<Args> && ...), "pass c_str(), not string objects");
        return AddFormatted(false, format, args...);
    }
    // Appends each value as at least two lower-case hexadecimal digits, with
    // separator (when given) between them and a line feed after them when
    // newline. False for no values.
    bool addHex(const std::uint16_t* values, int count, bool newline, const wchar_t* separator);

    const wchar_t* GetText() const { return m_logText.c_str(); }
    const wchar_t* GetFormatText() const { return m_formatText.c_str(); }
    void ClearFormatText() { m_formatText.clear(); }

    // Appends text to the file at path (made when missing), one writer at a
    // time. False with the reason as error text: "文件名称不能为空!" for no
    // path, "错误，日志文件不能被打开", "错误，日志文件(<path>)写入失败" or
    // "错误，不能关闭日志文件(<path>)".
    bool AppendToFile(const wchar_t* path, const wchar_t* text);
    // Appends the log text to path, then empties the log text whatever the result.
    bool WriteTo(const wchar_t* path);

    // Each empties the log text and the format text; true.
    virtual bool Clear();
    virtual bool ClearAll();
    // Nothing to prepare: true.
    virtual bool Ready() { return true; }
    virtual void ClearText();

private:
    bool AddFormatted(bool toLog, const wchar_t* format, ...);

    CCriticalSection m_fileLock; // held while the file is written
    std::wstring m_logText;
    std::wstring m_formatText;
};
