#pragma once
// Questions to and requests of the operating system, in their Linux form.
#include <set>
#include <string>

// {major, minor, build, revision}; all zero when the version cannot be read.
struct SVersionInfo {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
    unsigned revision = 0;
};

// Always false: this is a native 64-bit program, never one run under emulation.
bool IsWow64();
// The kernel's version from uname, built on first use and kept for the
// process: "6.1.0-18-amd64" gives {6, 1, 0, 18}. Null when uname fails.
const SVersionInfo* GetWindowsVersion();
// The first four numbers of a kernel release text, in order; missing ones 0.
SVersionInfo ParseKernelVersion(const std::string& release);
// Linux programs carry no version resource: always all zero.
SVersionInfo GetFileVersion(const std::wstring& path);

// Asks logind: mode 0 ends this login session (loginctl terminate-session of
// $XDG_SESSION_ID), 1 powers off, 2 reboots (systemctl poweroff or reboot;
// force ignores the programs that hold the shutdown back). The program starts
// through platform/shell. False for any other mode, a session id that is not
// plain letters and digits, or when the program cannot be started; true means
// the request was handed over, not that it was granted.
bool ShutdownSystem(int mode, bool force);

// Flag stored by IsInternetConnected when connected.
constexpr unsigned kConnectionLan = 0x02;
// True when an interface other than loopback is up and a default route goes
// through it; flags (when given) receives kConnectionLan, or 0.
bool IsInternetConnected(unsigned* flags = nullptr);
// The same decision from the texts of /proc/net/route and /proc/net/ipv6_route
// and the names of the interfaces that are up.
bool HasUsableDefaultRoute(const std::string& ipv4Routes, const std::string& ipv6Routes,
                           const std::set<std::string>& upInterfaces);
