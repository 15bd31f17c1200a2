/*
 * Keeps a wide string in a calloc'd buffer that starts at 260 characters and grows only when a
 * longer text arrives. Copy construction and assignment both go through SetText, so each object
 * owns its own buffer.
 */
#include "foundation/CTextBuffer.h"

#include <cstdlib>
#include <cwchar>

namespace {
constexpr int kInitialCapacity = 260;
}

CTextBuffer::CTextBuffer()
    : m_text(static_cast<wchar_t*>(std::calloc(kInitialCapacity, sizeof(wchar_t)))),
      m_capacity(m_text ? kInitialCapacity : 0) {}

CTextBuffer::~CTextBuffer() {
    std::free(m_text);
}

CTextBuffer::CTextBuffer(const CTextBuffer& other) : CTextBuffer() {
    SetText(other.m_text);
}

CTextBuffer& CTextBuffer::operator=(const CTextBuffer& other) {
    if (this != &other)
        SetText(other.m_text);
    return *this;
}

void CTextBuffer::SetText(const wchar_t* text) {
    if (!text)
        text = L"";
    size_t needed = std::wcslen(text) + 1;
    // The buffer never shrinks. "ab" reuses a 260-character buffer, while a 300-character text
    // mallocs exactly 301 characters. If that allocation fails, the old text stays.
    if (static_cast<size_t>(m_capacity) < needed) {
        auto* grown = static_cast<wchar_t*>(std::malloc(needed * sizeof(wchar_t)));
        if (!grown)
            return;
        std::free(m_text);
        m_text = grown;
        m_capacity = static_cast<int>(needed);
    }
    std::wmemcpy(m_text, text, needed);
}
