#pragma once
// One section of one UTF-16LE INI file, read and written key by key. No file is
// held open: each call goes through the profile functions.
#include <cstdint>
#include <string>
#include <vector>

class CFileIni {
public:
    CFileIni() = default;
    virtual ~CFileIni() = default;

    // 1 when the file exists; otherwise creates it holding only the UTF-16LE
    // byte-order mark and returns 0, or the error number when it cannot be made.
    // The first time the process sets a path, the temp files that saves of it
    // in an ended process left are removed (RemoveStaleTempFiles).
    int SetFile(const wchar_t* path);
    void UseAppSection() { m_section = L"App"; }
    void SetSection(const std::wstring& section) { m_section = section; }
    const wchar_t* GetPath() const { return m_path.c_str(); }
    const wchar_t* GetSection() const { return m_section.c_str(); }
    // A text the caller keeps with the file; no read or write uses it.
    void SetSpareText(const std::wstring& text) { m_spareText = text; }
    const wchar_t* GetSpareText() const { return m_spareText.c_str(); }

    // A key that is missing or empty gives the default.
    std::wstring ReadString(const std::wstring& key, const std::wstring& defaultValue) const;
    int ReadInt(const std::wstring& key) const;
    std::int64_t ReadInt64(const std::wstring& key, std::int64_t defaultValue) const;
    bool ReadBool(const std::wstring& key, bool defaultValue) const;
    double ReadDouble(const std::wstring& key, double defaultValue) const;
    float ReadFloat(const std::wstring& key, float defaultValue) const;
    // The profile functions' integer read: as ReadInt, but defaultValue when the
    // key is missing or empty.
    int ReadProfileInt(const std::wstring& key, int defaultValue) const;
    // The value split on any of delimiters, pieces trimmed; empty when missing.
    std::vector<std::wstring> ReadList(const std::wstring& key,
                                       const std::wstring& delimiters) const;

    // True when key and value in this section would be read back unchanged:
    // what IsStorableProfileEntry takes, with a value short enough for the
    // reads (at most 259 characters).
    bool CanWrite(const std::wstring& key, const std::wstring& value) const;
    // Each is false, with nothing written, for an entry CanWrite refuses, and
    // when the file could not be written.
    bool WriteString(const std::wstring& key, const std::wstring& value) const;
    bool WriteInt(const std::wstring& key, int value) const;
    bool WriteInt64(const std::wstring& key, std::int64_t value) const;
    bool WriteBool(const std::wstring& key, bool value) const;
    bool WriteByte(const std::wstring& key, unsigned char value) const;
    bool WriteDouble(const std::wstring& key, double value) const;
    bool WriteFloat(const std::wstring& key, float value) const;
    bool WriteList(const std::wstring& key, const std::vector<std::wstring>& items) const;

private:
    // The value when present and not empty.
    bool ReadRaw(const std::wstring& key, std::wstring& value) const;

    std::wstring m_path;
    std::wstring m_section;
    std::wstring m_spareText;
};
