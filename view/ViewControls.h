#pragma once
// The program's own control tags, registered with the kit at start-up.
class SApplication;

// Registers every control of the view in start-up order; call once, after
// the application object exists and before any layout is loaded.
void RegisterViewControls(SApplication& app);
