#pragma once
// Finding, raising, placing and reading this process's host windows, the
// windows the program can reach. A host window's class name is the name of its
// layout and its text is its title. Call them on the UI thread; the waits run
// the event loop, so windows keep painting and new ones can appear.
#include "kit/KitDefs.h"

#include <string>

// The first host window with this class name and title; an empty text stands
// for any. 0 when there is none.
HWND FindWindowByNames(const std::wstring& className, const std::wstring& title);
// Looks for the window every 100 ms until it is there or timeoutMs have passed.
HWND WaitForWindow(const std::wstring& title, const std::wstring& className, unsigned timeoutMs);
// Shows the window, restores it when minimised and makes it the active one.
void BringToFront(HWND window);
// WaitForWindow, then BringToFront; false when the window did not appear.
bool WaitForWindowAndActivate(const std::wstring& title, const std::wstring& className,
                              unsigned timeoutMs);
// BringToFront, then insertAfter (a host window) is raised just above it. The
// desktop's stacking has no "below this one" for top-level windows.
void BringToFrontAfter(HWND window, HWND insertAfter);
// Restores, shows and raises the window (after insertAfter), then waits until it
// is the active window, timeoutMs have passed or the byte behind cancel (when
// given) becomes 1; with timeoutMs 0 it looks once. True when it became active.
bool ActivateAndWait(HWND insertAfter, HWND window, unsigned timeoutMs, const char* cancel);
// Minimises and then hides the window.
void HideWindowFully(HWND window);
// Disables the window, gives it the new owner (0 for none), enables it again.
void Reparent(HWND window, HWND newParent);
// Moves the window, keeping its size, so that its top-left corner lies half its
// own width right of and half its own height below the centre of other.
void PlaceBesideCentre(HWND window, HWND other);
// Empty for a window that is not a host window.
std::wstring GetWindowTextOf(HWND window);
std::string GetWindowTextOfA(HWND window);
std::wstring GetClassNameOf(HWND window);
std::string GetClassNameOfA(HWND window);
// The window's text. The host windows belong to this process and answer at
// once, so the time-out never runs out.
std::wstring GetWindowTextTimeout(HWND window, unsigned timeoutMs);
