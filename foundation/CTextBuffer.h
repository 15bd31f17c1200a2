#pragma once
// A growable wide text held in a malloc'd buffer, always terminated.
#include "foundation/TextFormat.h"

class CTextBuffer {
public:
    CTextBuffer();
    ~CTextBuffer();
    CTextBuffer(const CTextBuffer& other);
    CTextBuffer& operator=(const CTextBuffer& other);

    // Keeps the old text when the memory for the new one is not there.
    void SetText(const wchar_t* text);
    template <class... Args> void Format(const wchar_t* format, Args... args) {
        SetText(FormatWString(format, args...).c_str());
    }
    const wchar_t* GetText() const { return m_text ? m_text : L""; }
    int GetCapacity() const { return m_capacity; }

private:
    wchar_t* m_text;
    int m_capacity;
};
