/*
 * Tests system queries: IsWow64 is false, kernel release strings parse into version parts,
 * ShutdownSystem turns a mode into a systemctl or loginctl argument list for the shell spawner,
 * and route tables decide whether a usable default route exists. RecordingShellSpawner collects
 * each spawn's path and arguments so the tests can compare them.
 */
#include "foundation/SystemQueries.h"
#include "ScopedEnvironment.h"
#include "platform/RecordingShellSpawner.h"

#include <gtest/gtest.h>

namespace {

// Header line of the IPv4 route table text that HasUsableDefaultRoute takes as its first argument.
const char kRouteHeader[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

} // namespace

TEST(SystemQueries, IsNeverWow64) {
    EXPECT_FALSE(IsWow64());
}

TEST(SystemQueries, KernelReleaseGivesTheVersion) {
    // The number after '-' becomes the revision and the text after it is ignored, so
    // "6.1.0-18-amd64" gives 6, 1, 0, 18. Without a '-' the revision is 0, and an empty string
    // gives all zeros.
    const std::pair<const char*, SVersionInfo> cases[] = {
        {"6.1.0-18-amd64", {6, 1, 0, 18}},
        {"5.15.0-1051-azure", {5, 15, 0, 1051}},
        {"6.8.9", {6, 8, 9, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const auto& [release, expected] : cases) {
        const SVersionInfo version = ParseKernelVersion(release);
        EXPECT_EQ(version.major, expected.major) << release;
        EXPECT_EQ(version.minor, expected.minor) << release;
        EXPECT_EQ(version.build, expected.build) << release;
        EXPECT_EQ(version.revision, expected.revision) << release;
    }
    // GetWindowsVersion returns the running kernel's version and the same pointer on every call.
    const SVersionInfo* running = GetWindowsVersion();
    ASSERT_NE(running, nullptr);
    EXPECT_GE(running->major, 3u);
    EXPECT_EQ(GetWindowsVersion(), running);
    // A file without version data gives a major version of 0.
    EXPECT_EQ(GetFileVersion(L"/bin/sh").major, 0u);
}

// Mode 1 powers off, with "--ignore-inhibitors" added when the flag is true. Mode 2 reboots. Mode
// 0 ends the session named by XDG_SESSION_ID. Each command is passed as an argument list.
TEST(ShutdownSystem, AsksLogindWithAnArgumentList) {
    ScopedEnvironment environment({"XDG_SESSION_ID"});
    setenv("XDG_SESSION_ID", "c2", 1);
    RecordingShellSpawner spawner;
    EXPECT_TRUE(ShutdownSystem(1, true));
    EXPECT_TRUE(ShutdownSystem(2, false));
    EXPECT_TRUE(ShutdownSystem(0, false));
    ASSERT_EQ(spawner.calls.size(), 3u);
    EXPECT_EQ(spawner.calls[0].path, "/usr/bin/systemctl");
    EXPECT_EQ(spawner.calls[0].args, (std::vector<std::string>{"poweroff", "--ignore-inhibitors"}));
    EXPECT_EQ(spawner.calls[1].args, std::vector<std::string>{"reboot"});
    EXPECT_EQ(spawner.calls[2].path, "/usr/bin/loginctl");
    EXPECT_EQ(spawner.calls[2].args, (std::vector<std::string>{"terminate-session", "c2"}));
}

// Modes outside 0 to 2 are refused. For mode 0 a session id containing a space is refused, so it
// can never add arguments, and so is an unset one; nothing is spawned in any of these cases.
TEST(ShutdownSystem, UnknownModeOrOddSessionDoesNothing) {
    ScopedEnvironment environment({"XDG_SESSION_ID"});
    RecordingShellSpawner spawner;
    EXPECT_FALSE(ShutdownSystem(3, false));
    EXPECT_FALSE(ShutdownSystem(-1, true));
    setenv("XDG_SESSION_ID", "2 --help", 1);
    EXPECT_FALSE(ShutdownSystem(0, false));
    unsetenv("XDG_SESSION_ID");
    EXPECT_FALSE(ShutdownSystem(0, false));
    EXPECT_TRUE(spawner.calls.empty());
}

// The third argument lists the interfaces that are up. A default route only counts when its row
// names one of them. In ipv4 the first row has an all-zero destination and mask, while lanOnly has
// only the second row, so it needs the IPv6 table's default row on wlan0. The reject row on wlan0
// does not count.
TEST(IsInternetConnected, NeedsADefaultRouteThroughAnInterfaceThatIsUp) {
    const std::string ipv4 = std::string(kRouteHeader) +
                             "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                             "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    const std::string lanOnly = std::string(kRouteHeader) +
                                "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    const std::string ipv6 =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 wlan0\n";
    const std::string ipv6Reject =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 wlan0\n";
    EXPECT_TRUE(HasUsableDefaultRoute(ipv4, "", {"eth0"}));
    EXPECT_FALSE(HasUsableDefaultRoute(ipv4, "", {"wlan0"}));
    EXPECT_FALSE(HasUsableDefaultRoute(lanOnly, "", {"eth0"}));
    EXPECT_TRUE(HasUsableDefaultRoute(lanOnly, ipv6, {"wlan0"}));
    EXPECT_FALSE(HasUsableDefaultRoute(lanOnly, ipv6Reject, {"wlan0"}));
    EXPECT_FALSE(HasUsableDefaultRoute("", "", {}));

    // Preset to 99 so the call is seen to overwrite it: kConnectionLan when connected, otherwise
    // 0.
    unsigned flags = 99;
    const bool connected = IsInternetConnected(&flags);
    EXPECT_EQ(flags, connected ? kConnectionLan : 0u);
}
