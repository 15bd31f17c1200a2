/*
 * Reads style classes from XML into a map from each class name to the rest of its attributes, in
 * document order. Find returns null for a name that is not known.
 */
#include "kit/SStylePool.h"

#include "foundation/TextConvert.h"

SAttributes ReadAttributes(pugi::xml_node node) {
    SAttributes attrs;
    for (pugi::xml_attribute a : node.attributes())
        attrs.emplace_back(Utf8ToWide(a.name()), Utf8ToWide(a.value()));
    return attrs;
}

void SStylePool::Load(pugi::xml_node style) {
    for (pugi::xml_node cls : style.children("class")) {
        SAttributes attrs = ReadAttributes(cls);
        SStringW name;
        SAttributes rest;
        for (auto& a : attrs) {
            // "name" is the key, not an attribute to apply. A class without a name is dropped, and
            // a repeated name replaces the earlier set.
            if (a.first == L"name")
                name = a.second;
            else
                rest.push_back(a);
        }
        if (!name.empty())
            m_classes[name] = std::move(rest);
    }
}

const SAttributes* SStylePool::Find(const SStringW& name) const {
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : &it->second;
}
