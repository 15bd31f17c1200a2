/*
 * Answers system questions from Linux sources: the kernel version is parsed once from uname, and
 * connectivity is judged from the kernel's IPv4 and IPv6 route tables against the interfaces that
 * are up and are not loopback. Power-off, reboot and log-off requests are handed to systemctl or
 * loginctl through StartProgram. The route check is split so that HasUsableDefaultRoute decides
 * from given texts, while IsInternetConnected feeds it the live /proc files.
 */
#include "foundation/SystemQueries.h"

#include "platform/shell/Shell.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <net/route.h>
#include <sstream>
#include <sys/utsname.h>
#include <vector>

namespace {

constexpr wchar_t kSystemCtl[] = L"/usr/bin/systemctl";
constexpr wchar_t kLoginCtl[] = L"/usr/bin/loginctl";
constexpr char kZeroIpv4[] = "00000000";
constexpr char kZeroIpv6[] = "00000000000000000000000000000000";

enum EShutdownMode { kLogOff = 0, kPowerOff = 1, kReboot = 2 };

std::string ReadWholeFile(const char* path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> InterfacesUp() {
    std::set<std::string> names;
    ifaddrs* list = nullptr;
    // If the interfaces cannot be listed, the set stays empty and no route counts as usable.
    if (getifaddrs(&list) != 0)
        return names;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
            names.insert(entry->ifa_name);
    }
    freeifaddrs(list);
    return names;
}

bool IsUsable(unsigned long flags, const std::string& name, const std::set<std::string>& up) {
    // A route counts only when it is up, is not a reject route and its interface is in the up set.
    return (flags & RTF_UP) && !(flags & RTF_REJECT) && up.count(name) != 0;
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask ...
bool HasIpv4Default(const std::string& table, const std::set<std::string>& up) {
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line); // the column names
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags, refCount, use, metric, mask;
        fields >> name >> destination >> gateway >> flags >> refCount >> use >> metric >> mask;
        // A default route has destination and mask all zero; flags are hex, so "0003" parses to 3,
        // which has RTF_UP set. A short line leaves fields empty, and they never match.
        if (destination == kZeroIpv4 && mask == kZeroIpv4 &&
            IsUsable(std::strtoul(flags.c_str(), nullptr, 16), name, up))
            return true;
    }
    return false;
}

// Destination prefix source prefix next-hop metric refcount use flags iface
bool HasIpv6Default(const std::string& table, const std::set<std::string>& up) {
    std::istringstream lines(table);
    std::string line;
    // Unlike the IPv4 table, this one has no header line, so every line is read; the prefix length
    // is hex, and "00" marks the default route.
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use,
            flags, name;
        fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >>
            refCount >> use >> flags >> name;
        if (destination == kZeroIpv6 && prefix == "00" &&
            IsUsable(std::strtoul(flags.c_str(), nullptr, 16), name, up))
            return true;
    }
    return false;
}

bool IsPlainSessionId(const char* id) {
    if (!id || !*id)
        return false;
    // Only ASCII letters and digits pass, so an id that starts with '-' or holds spaces is never
    // handed to loginctl.
    for (const char* c = id; *c; ++c) {
        const bool alnum =
            (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (!alnum)
            return false;
    }
    return true;
}

} // namespace

bool IsWow64() {
    return false;
}

SVersionInfo ParseKernelVersion(const std::string& release) {
    unsigned numbers[4] = {};
    size_t found = 0;
    // Skips non-digits and reads each run of digits as one number: "5.15" gives {5, 15, 0, 0}, and
    // "6.1-x86" gives {6, 1, 86, 0}.
    for (size_t i = 0; i < release.size() && found < 4;) {
        if (release[i] < '0' || release[i] > '9') {
            ++i;
            continue;
        }
        unsigned value = 0;
        for (; i < release.size() && release[i] >= '0' && release[i] <= '9'; ++i)
            value = value * 10 + static_cast<unsigned>(release[i] - '0');
        numbers[found++] = value;
    }
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

const SVersionInfo* GetWindowsVersion() {
    // A function-local static is built only once, even with several threads; a failed uname leaves
    // it null for the rest of the process.
    static const auto version = []() -> std::unique_ptr<SVersionInfo> {
        utsname names{};
        if (uname(&names) != 0)
            return nullptr;
        return std::make_unique<SVersionInfo>(ParseKernelVersion(names.release));
    }();
    return version.get();
}

SVersionInfo GetFileVersion(const std::wstring&) {
    return {};
}

bool ShutdownSystem(int mode, bool force) {
    std::vector<std::wstring> args;
    switch (mode) {
    case kLogOff: {
        const char* session = std::getenv("XDG_SESSION_ID");
        if (!IsPlainSessionId(session))
            return false;
        // The id is widened byte by byte, which is exact because it holds only ASCII; force plays
        // no part in a log-off.
        args = {L"terminate-session", std::wstring(session, session + std::strlen(session))};
        return StartProgram(kLoginCtl, args) == 0;
    }
    case kPowerOff:
        args = {L"poweroff"};
        break;
    case kReboot:
        args = {L"reboot"};
        break;
    default:
        return false;
    }
    if (force)
        args.push_back(L"--ignore-inhibitors");
    // Only a zero result from StartProgram counts as the request handed over.
    return StartProgram(kSystemCtl, args) == 0;
}

bool HasUsableDefaultRoute(const std::string& ipv4Routes, const std::string& ipv6Routes,
                           const std::set<std::string>& upInterfaces) {
    return HasIpv4Default(ipv4Routes, upInterfaces) || HasIpv6Default(ipv6Routes, upInterfaces);
}

bool IsInternetConnected(unsigned* flags) {
    const bool connected = HasUsableDefaultRoute(
        ReadWholeFile("/proc/net/route"), ReadWholeFile("/proc/net/ipv6_route"), InterfacesUp());
    if (flags)
        *flags = connected ? kConnectionLan : 0;
    return connected;
}
