#pragma once
// One kit application for the whole test program, with an in-memory provider
// for the layouts the tests write.
#include "kit/SApplication.h"
#include "kit/SResProvider.h"

SApplication* TestApp();
SResProviderMemory& TestResources();
// Adds a "LAYOUT:name" host layout whose <root> holds the markup.
void AddTestLayout(const SStringW& name, const std::string& rootAttrs, const std::string& body,
                   const std::string& hostAttrs = "width=\"400\" height=\"300\"");
// Runs the Qt event loop until the condition holds or the time is up.
bool SpinUntil(const std::function<bool()>& done, int ms = 2000);
