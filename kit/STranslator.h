#pragma once
// Language tables and the translator: a source text with a context is shown
// as its translation, or unchanged when the installed tables have none.
#include "foundation/SString.h"

#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class SLanguage {
public:
    // Reads a "language" element: name, guid, fonts and contexts.
    bool Load(pugi::xml_node language);
    const SStringW& Name() const { return m_name; }
    const SStringW& Guid() const { return m_guid; }
    bool Translate(const SStringW& source, const SStringW& context, SStringW& out) const;
    const std::map<SStringW, SStringW>& Fonts() const { return m_fonts; }

private:
    SStringW m_name;
    SStringW m_guid;
    std::map<SStringW, SStringW> m_fonts; // font name -> face
    std::map<SStringW, std::map<SStringW, SStringW>> m_contexts;
};

class STranslator {
public:
    std::shared_ptr<SLanguage> CreateLanguage() const { return std::make_shared<SLanguage>(); }
    void InstallLanguage(std::shared_ptr<SLanguage> lang);
    void SetLanguage(const SStringW& name) { m_current = name; }
    const SStringW& GetLanguage() const { return m_current; }
    int LanguageCount() const { return static_cast<int>(m_langs.size()); }
    // Tables of the current language are searched in install order.
    SStringW tr(const SStringW& source, const SStringW& context) const;
    // The face the installed tables give a font name, or empty.
    SStringW FontFace(const SStringW& fontName) const;

private:
    std::vector<std::shared_ptr<SLanguage>> m_langs;
    SStringW m_current;
};
