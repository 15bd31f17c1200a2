/*
 * Stores one process-wide theme name, built as "default" on first use.
 */
#include "kit/program/ThemeName.h"

namespace {
SStringW& Theme() {
    static SStringW theme = L"default";
    return theme;
}
} // namespace

SStringW GetThemeName() {
    return Theme();
}

void SetThemeName(const SStringW& name) {
    Theme() = name;
}
