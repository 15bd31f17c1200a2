/*
 * Collects formatted wide text in memory and appends it, converted to UTF-8, to a file.
 * AddFormatted formats for both addInfo and addInfoTemp, keeps the result as the format text, and
 * adds it to the log text only for addInfo. WriteTo passes the log text to AppendToFile and then
 * empties it, and every failure records its reason as the error text.
 */
#include "foundation/CLogFile.h"

#include "foundation/TextConvert.h"
#include "foundation/TextFormat.h"

#include <cstdarg>
#include <cstdio>

// The variadic signature lets the templates forward their scalar arguments to the va_list
// formatter.
bool CLogFile::AddFormatted(bool toLog, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const bool formatted = TryFormatWStringV(format, args, m_formatText);
    va_end(args);
    if (!formatted) {
        m_formatText =
            toLog ? L"Err:_vsctprintf,CLogFile::addInfo" : L"Err:_vsctprintf,CLogFile::addInfoTemp";
        m_errorText.SetText(m_formatText.c_str());
        return false;
    }
    if (toLog)
        m_logText += m_formatText;
    return true;
}

// Example: values {0x5, 0x1ab} with separator L" " and newline give "05 1ab\n"; %.2x pads to two
// digits but never cuts a value shorter.
bool CLogFile::addHex(const std::uint16_t* values, int count, bool newline,
                      const wchar_t* separator) {
    if (!values || count <= 0)
        return false;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && separator)
            m_logText += separator;
        m_logText += FormatWString(L"%.2x", static_cast<unsigned>(values[i]));
    }
    if (newline)
        m_logText += L'\n';
    return true;
}

bool CLogFile::AppendToFile(const wchar_t* path, const wchar_t* text) {
    CAutoLock lock(&m_fileLock);
    if (!path || !*path) {
        m_errorText.SetText(L"文件名称不能为空!");
        return false;
    }
    // "ab" appends and creates a missing file, and binary mode writes the UTF-8 bytes unchanged.
    FILE* file = std::fopen(WideToUtf8(path).c_str(), "ab");
    if (!file) {
        m_errorText.SetText(L"错误，日志文件不能被打开");
        return false;
    }
    const std::string bytes = WideToUtf8(text ? text : L"");
    // fflush is checked so that a buffered write that fails is reported as a write error.
    bool ok =
        std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    if (!ok)
        m_errorText.Format(L"错误，日志文件(%ls)写入失败", path);
    // A close failure sets the error text only when nothing failed earlier, so the first reason is
    // kept.
    if (std::fclose(file) != 0 && ok) {
        m_errorText.Format(L"错误，不能关闭日志文件(%ls)", path);
        ok = false;
    }
    return ok;
}

bool CLogFile::WriteTo(const wchar_t* path) {
    const bool ok = AppendToFile(path, m_logText.c_str());
    m_logText.clear();
    return ok;
}

bool CLogFile::Clear() {
    ClearText();
    return true;
}

bool CLogFile::ClearAll() {
    return Clear();
}

void CLogFile::ClearText() {
    m_logText.clear();
    m_formatText.clear();
}
