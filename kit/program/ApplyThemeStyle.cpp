/*
 * Scans the section's children for the first "style" element whose "theme" attribute, converted
 * from UTF-8, equals the current theme name, loads that one element into the pool and stops; any
 * later matches and other elements are ignored.
 */
#include "kit/program/ApplyThemeStyle.h"

#include "foundation/TextConvert.h"
#include "kit/SApplication.h"
#include "kit/program/ThemeName.h"

#include <cstring>

int ApplyThemeStyle(pugi::xml_node themeNode, SStylePool* pool) {
    if (!themeNode)
        return -1;
    SStringW theme = GetThemeName();
    for (pugi::xml_node child : themeNode.children()) {
        if (std::strcmp(child.name(), "style") != 0 ||
            Utf8ToWide(child.attribute("theme").as_string()) != theme)
            continue;
        (pool ? *pool : SApplication::Instance()->GlobalStyles()).Load(child);
        break;
    }
    return 0;
}
