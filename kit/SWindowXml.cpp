// Building a control tree from layout XML, with its includes.
#include "kit/SWindow.h"

#include "foundation/DebugOutput.h"
#include "foundation/TextConvert.h"
#include "kit/SApplication.h"

namespace {

// Levels of layout being built on this thread, and whether one of them went
// too deep; both belong to the outermost load, which reports and clears them.
thread_local int t_nesting = 0;
thread_local bool t_tooDeep = false;

// One level of layout; the outermost one ends the load.
class SNestingLevel {
public:
    SNestingLevel() : m_outermost(t_nesting++ == 0) {}
    ~SNestingLevel() {
        --t_nesting;
        if (m_outermost)
            t_tooDeep = false;
    }
    SNestingLevel(const SNestingLevel&) = delete;
    SNestingLevel& operator=(const SNestingLevel&) = delete;

    // False once this load has gone past the limit, here or at any level.
    bool Allowed(const pugi::xml_node& node) {
        if (!t_tooDeep && t_nesting > SWindow::kMaxLayoutNesting) {
            t_tooDeep = true;
            OutputDebugStringW(L"Layout error: <" + Utf8ToWide(node.name()) +
                               L"> nests more than " +
                               std::to_wstring(SWindow::kMaxLayoutNesting) +
                               L" levels deep (a layout that includes itself?); "
                               L"the layout is not loaded.");
        }
        return !t_tooDeep;
    }

private:
    bool m_outermost;
};

} // namespace

SWindow* SWindow::CreateChildren(const SStringW& markup) {
    pugi::xml_document doc;
    std::string utf8 = WideToUtf8(L"<children>" + markup + L"</children>");
    if (!doc.load_buffer(utf8.data(), utf8.size()))
        return nullptr;
    size_t before = m_children.size();
    const bool loaded = CreateChildrenFromXml(doc.document_element());
    RequestRelayout();
    return loaded && m_children.size() > before ? m_children.back().get() : nullptr;
}

bool SWindow::CreateChildrenFromXml(pugi::xml_node parent) {
    SNestingLevel level;
    SApplication* app = SApplication::Instance();
    for (pugi::xml_node node : parent.children()) {
        if (!level.Allowed(parent))
            return false;
        if (node.type() != pugi::node_element || OnChildXml(node))
            continue;
        if (EqualNoCase(Utf8ToWide(node.name()), L"include")) {
            pugi::xml_document inc;
            if (app->LoadXmlDocument(inc, Utf8ToWide(node.attribute("src").as_string())))
                CreateChildrenFromXml(inc.document_element());
            continue;
        }
        SWindow* child = app->CreateWindowByName(Utf8ToWide(node.name()));
        if (!child)
            continue;
        InsertChild(child);
        if (!child->InitFromXml(node))
            DestroyChild(child); // a control that cannot be made is dropped
    }
    return level.Allowed(parent);
}

bool SWindow::InitFromXml(pugi::xml_node node) {
    SApplication* app = SApplication::Instance();
    if (const SAttributes* defaults = app->ObjectDefaults(GetObjectClass()))
        ApplyAttributes(*defaults, true);
    SAttributes own = ReadAttributes(node);
    for (auto& a : own)
        if (a.first == L"class")
            if (const SAttributes* style = app->FindStyle(a.second))
                ApplyAttributes(*style, true);
    ApplyAttributes(own, true);
    if (m_id == 0 && !m_name.empty())
        m_id = app->NamedIds().NameToId(m_name);
    SStringW body = Utf8ToWide(node.text().as_string());
    if (!body.empty() && m_text.empty())
        SetAttribute(L"text", body, true);
    return CreateChildrenFromXml(node);
}
