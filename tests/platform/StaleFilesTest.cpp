#include "platform/files/StaleFiles.h"
#include "foundation/EndedPid.h"
#include "foundation/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Names in a shared folder are anyone's to make: only a plain file of this
// user whose name carries an ended process goes, whatever else the name says.
TEST(RemoveStaleFiles, CraftedNamesAndLinksNeverLeadItAstray) {
    ScratchFolder scratch;
    const std::string gone = std::to_string(EndedPid());
    const SOwnedNames names{".", true, ".host-", ".part"};
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {".a.host-" + gone + "-1.part", true},
        {".a.b.host-" + gone + "-12.part", true},
        {".a.host-0" + gone + "-1.part", true}, // leading zeros name the same process
        {".a.host-0-1.part", false},            // no process is 0
        {".a.host-1-1.part", false},            // init never ends
        {".a.host-" + std::to_string(getpid()) + "-1.part", false},
        {".a.host-1000000000" + gone + "-1.part", false}, // more digits than any pid
        {".a.host-" + gone + "-1.part.x", false},
        {".a.host-" + gone + "-.part", false},
        {".a.host--" + gone + "-1.part", false},
        {".host-" + gone + "-1.part", false}, // nothing before the tag
        {"a.host-" + gone + "-1.part", false},
        {".a.otherhost-" + gone + "-1.part", false}, // another machine's
        {".a.host" + gone + "-1.part", false},
    };
    for (const auto& c : cases)
        scratch.WriteFile(c.name, "x");
    // A link of the naming, to a file of this user elsewhere, and one that leads
    // out of the folder: both links and what they name stay.
    scratch.WriteFile("target", "keep");
    const std::string link = ".l.host-" + gone + "-1.part";
    fs::create_symlink(scratch.Path("target"), scratch.Path(link));
    const std::string outward = ".o.host-" + gone + "-1.part";
    fs::create_symlink("..", scratch.Path(outward));

    RemoveStaleFiles(scratch.Path(), names);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(scratch.Path(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_symlink(scratch.Path(link)));
    EXPECT_TRUE(fs::is_symlink(scratch.Path(outward)));
    EXPECT_EQ(scratch.ReadFile("target"), "keep");
}

} // namespace
