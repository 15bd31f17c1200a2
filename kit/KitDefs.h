#pragma once
// Shared kit definitions: window-message numbers, dialog codes, colours and
// the bridge between the program's wide strings and Qt's.
#include "foundation/SString.h"
#include "platform/messages/CopyDataMessage.h"
#include "platform/messages/Messages.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005; // wParam one of the SIZE_ kinds, lParam width | height << 16
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112; // wParam one of the SC_ commands
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_DPICHANGED = 0x02E0;
constexpr UINT WM_USER = 0x0400;
constexpr UINT MK_SHIFT = 0x0004; // modifier keys of a mouse message
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT UM_SETSCALE = 2024; // the kit's set-scale message

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_RESTORE = 0xF120;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDCLOSE = 8;

// Kit colours hold alpha in the top byte and red in the low byte.
using SColor = std::uint32_t;
constexpr SColor CR_INVALID = 0x00FFFFFF;
constexpr SColor RGBA(int r, int g, int b, int a) {
    return SColor(r & 255) | SColor(g & 255) << 8 | SColor(b & 255) << 16 | SColor(a & 255) << 24;
}
inline QColor ToQColor(SColor c) {
    return QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255, (c >> 24) & 255);
}
// "#rrggbb" or "#rrggbbaa" (alpha last); false when the text is not a colour.
bool ParseColor(const SStringW& text, SColor& out);

inline QString ToQ(const SStringW& s) {
    return QString::fromStdWString(s);
}
inline SStringW FromQ(const QString& s) {
    return s.toStdWString();
}
SStringW ToLower(const SStringW& s);
bool EqualNoCase(const SStringW& a, const SStringW& b);
// Splits at every separator; empty pieces are kept.
std::vector<SStringW> SplitText(const SStringW& text, wchar_t sep);
// An integer attribute: decimal, or hexadecimal after "0x"; 0 when the text
// starts with no number.
int ParseInteger(const SStringW& text);
// An attribute's truth: false for "0" or "false" (any case), true otherwise.
bool ParseBoolAttr(const SStringW& value);
