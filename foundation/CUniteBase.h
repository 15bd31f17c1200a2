#pragma once
// Base of the service classes that report failure by a bool result and keep
// the reason as text.
#include "foundation/CTextBuffer.h"

class CUniteBase {
public:
    CUniteBase() = default;
    virtual ~CUniteBase() = default;
    CUniteBase(const CUniteBase&) = default;
    CUniteBase& operator=(const CUniteBase&) = default;

    virtual void Hook() {}
    virtual const wchar_t* GetErrorText() { return m_errorText.GetText(); }
    virtual void ClearErrorText() { m_errorText.SetText(L""); }
    virtual const wchar_t* GetInfoText() { return m_infoText.GetText(); }
    virtual void ClearInfoText() { m_infoText.SetText(L""); }
    virtual const wchar_t* GetLastErrorText() { return GetErrorText(); }
    virtual void ResetLastError() { ClearErrorText(); }
    virtual const wchar_t* GetLastInfoText() { return GetInfoText(); }
    virtual void ResetLastInfo() { ClearInfoText(); }

protected:
    CTextBuffer m_errorText;
    CTextBuffer m_infoText;
};
