#pragma once
// Style classes: named bags of attributes that controls take before their own.
#include "foundation/SString.h"

#include <map>
#include <pugixml.hpp>
#include <utility>
#include <vector>

using SAttributes = std::vector<std::pair<SStringW, SStringW>>;

class SStylePool {
public:
    // Adds every "class" child of a "style" element; a later class of the same name wins.
    void Load(pugi::xml_node style);
    const SAttributes* Find(const SStringW& name) const;
    bool IsEmpty() const { return m_classes.empty(); }
    int Count() const { return static_cast<int>(m_classes.size()); }
    void Clear() { m_classes.clear(); }

private:
    std::map<SStringW, SAttributes> m_classes;
};

SAttributes ReadAttributes(pugi::xml_node node);
