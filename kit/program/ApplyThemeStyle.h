#pragma once
// Merges the current theme's style classes of a "themeStyle" section into a pool.
#include "kit/SStylePool.h"

#include <pugixml.hpp>

// -1 for an empty node, else 0 (whether or not a theme matched). Without a pool
// the classes go into the application's global style pool.
int ApplyThemeStyle(pugi::xml_node themeNode, SStylePool* pool);
