#include "platform/files/FileWrite.h"
#include "foundation/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(ReplaceFileContents, KeepsPermissionsAndLinksAndLeavesNoTempFile) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("real"));
    scratch.WriteFile("real/config.ini", "old");
    fs::permissions(scratch.Path("real/config.ini"),
                    fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(scratch.Path("real/config.ini"), scratch.Path("link.ini"));

    ASSERT_TRUE(ReplaceFileContents(scratch.Path("link.ini"), "new"));
    EXPECT_TRUE(fs::is_symlink(scratch.Path("link.ini")));
    EXPECT_EQ(scratch.ReadFile("real/config.ini"), "new");
    EXPECT_EQ(fs::status(scratch.Path("real/config.ini")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path("real")), {}), 1);

    ASSERT_TRUE(ReplaceFileContents(scratch.Path("fresh.ini"), ""));
    EXPECT_EQ(scratch.ReadFile("fresh.ini"), "");
    EXPECT_FALSE(ReplaceFileContents(scratch.Path("missing/config.ini"), "x"));
}
