/*
 * Holds one log file path and writes each formatted message to it as a dated entry, using a
 * CLogFile member to build the entry and append it. Every public call except GetFullPath takes
 * m_logLock, so the path, the dating flag and the message buffer change only under it. Until
 * SetLogFile sets a path, the path is empty and any write fails inside AppendToFile.
 */
#include "foundation/CLogFileEx.h"

#include "foundation/LocalTime.h"
#include "foundation/PathUtil.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"
#include "foundation/TextFormat.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

bool CLogFileEx::Fail(const wchar_t* reason) {
    m_errorText.SetText(reason);
    return false;
}

bool CLogFileEx::SetLogFile(std::wstring folder, std::wstring name) {
    CAutoLock lock(&m_logLock);
    // Cleared before any check so that a failed call leaves no earlier path behind.
    m_fileName.clear();
    m_folder.clear();
    m_fullPath.clear();
    if (name.empty())
        return Fail(L"Error:日志文件名称不能为空!");
    if (folder.empty()) {
        m_fullPath = m_fileName = name;
        return true;
    }
    // Any nonzero result counts as a failure to make the folder.
    if (CreateDirectoryChain(folder.c_str()) != 0) {
        m_errorText.Format(L"Error:创建日志文件夹失败!%ls", folder.c_str());
        return false;
    }
    // The separator is made sure of before joining, so the folder and the name never run together.
    EnsureTrailingSeparator(folder);
    m_fullPath = folder + name;
    m_fileName = name;
    m_folder = folder;
    return true;
}

void CLogFileEx::SetDated(bool dated) {
    CAutoLock lock(&m_logLock);
    m_dated = dated;
}

bool CLogFileEx::LogFormatted(const wchar_t* format, ...) {
    CAutoLock lock(&m_logLock);
    va_list args;
    va_start(args, format);
    const bool formatted = TryFormatWStringV(format, args, m_message);
    va_end(args);
    if (!formatted)
        return Fail(L"Err:_vsctprintf,CLogFileEx::Log");
    if (m_message.empty() || !m_dated)
        return true;
    // addInfo adds the entry to m_log's text, and WriteTo appends that text and then empties it,
    // so each entry reaches the file once.
    if (!m_log.addInfo(L"[Date %ls]\n%ls\n", GetDateTime().c_str(), m_message.c_str()) ||
        !m_log.WriteTo(m_fullPath.c_str()))
        return Fail(m_log.GetErrorText());
    return true;
}

int CLogFileEx::CreateLogFile() {
    CAutoLock lock(&m_logLock);
    // "w" empties an existing file, and errno is read right after the call that failed.
    FILE* file = std::fopen(WideToUtf8(m_fullPath).c_str(), "w");
    if (!file)
        return errno;
    return std::fclose(file) == 0 ? 0 : errno;
}

void CLogFileEx::DeleteLogFile() {
    CAutoLock lock(&m_logLock);
    if (!m_fullPath.empty())
        unlink(WideToUtf8(m_fullPath).c_str());
}
