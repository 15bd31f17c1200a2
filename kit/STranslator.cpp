/*
 * Loads language tables from XML and looks texts up in them. SLanguage maps font names to faces
 * and, for each context, source texts to translations. STranslator keeps the installed languages:
 * tr searches only those whose name equals the current language, while FontFace searches all of
 * them.
 */
#include "kit/STranslator.h"

#include "foundation/TextConvert.h"

namespace {
SStringW Attr(pugi::xml_node node, const char* name) {
    return Utf8ToWide(node.attribute(name).as_string());
}
SStringW Text(pugi::xml_node node) {
    return Utf8ToWide(node.text().as_string());
}
} // namespace

bool SLanguage::Load(pugi::xml_node language) {
    if (!language)
        return false;
    m_name = Attr(language, "name");
    m_guid = Attr(language, "guid");
    // A font listed twice keeps the last face read.
    for (pugi::xml_node font : language.child("fonts").children("font"))
        m_fonts[Attr(font, "name")] = Attr(font, "face");
    for (pugi::xml_node ctx : language.children("context")) {
        // Contexts of the same name merge into one table, and a repeated source text keeps its
        // last translation.
        auto& table = m_contexts[Attr(ctx, "name")];
        for (pugi::xml_node msg : ctx.children("message"))
            table[Text(msg.child("source"))] = Text(msg.child("translation"));
    }
    return true;
}

bool SLanguage::Translate(const SStringW& source, const SStringW& context, SStringW& out) const {
    auto ctx = m_contexts.find(context);
    if (ctx == m_contexts.end())
        return false;
    auto msg = ctx->second.find(source);
    // An empty translation counts as missing, so the caller falls back to the source text.
    if (msg == ctx->second.end() || msg->second.empty())
        return false;
    out = msg->second;
    return true;
}

void STranslator::InstallLanguage(std::shared_ptr<SLanguage> lang) {
    if (lang)
        m_langs.push_back(std::move(lang));
}

SStringW STranslator::tr(const SStringW& source, const SStringW& context) const {
    SStringW out;
    // The first matching table in install order wins. If none matches, the source is returned
    // unchanged.
    for (const auto& lang : m_langs)
        if (lang->Name() == m_current && lang->Translate(source, context, out))
            return out;
    return source;
}

SStringW STranslator::FontFace(const SStringW& fontName) const {
    // Tables are searched newest first, whatever the current language, and empty faces are
    // skipped.
    for (auto it = m_langs.rbegin(); it != m_langs.rend(); ++it) {
        auto f = (*it)->Fonts().find(fontName);
        if (f != (*it)->Fonts().end() && !f->second.empty())
            return f->second;
    }
    return {};
}
