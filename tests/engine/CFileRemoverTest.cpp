/*
 * Tests CFileRemover: Remove takes the name off disk at once and hands the file to a background
 * worker that frees it later. CRemoverGate holds that worker, so a test can see a removed file
 * still held open, then release the worker and drain it.
 */
#include "engine/document/CFileRemover.h"
#include "RampFile.h"
#include "RemoverGate.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(FileRemover, RemovesTheNameAtOnceAndFreesTheFileInTheBackground) {
    CTempDir dir;
    CRemoverGate gate;
    WriteRamp(dir / "a.pcm", 1000);
    WriteRamp(dir / "b.pcm", 1000);
    ASSERT_TRUE(CFileRemover::Instance().Remove(dir / "a.pcm"));
    // With the worker held after the first file, the second Remove still returns at once.
    ASSERT_TRUE(gate.WaitUntilHeld());
    // The worker is held: the caller still goes on.
    ASSERT_TRUE(CFileRemover::Instance().Remove(dir / "b.pcm"));
    EXPECT_FALSE(FileExists(dir / "a.pcm"));
    EXPECT_FALSE(FileExists(dir / "b.pcm"));
    EXPECT_TRUE(IsHeldOpen(dir / "a.pcm"));
    EXPECT_TRUE(IsHeldOpen(dir / "b.pcm"));
    gate.OpenAndDrain();
    EXPECT_FALSE(IsHeldOpen(dir / "a.pcm"));
    EXPECT_FALSE(IsHeldOpen(dir / "b.pcm"));
}

TEST(FileRemover, ANameUsedAgainAtOnceKeepsItsNewFile) {
    CTempDir dir;
    CRemoverGate gate;
    WriteRamp(dir / "insert.pcm", 1000);
    ASSERT_TRUE(CFileRemover::Instance().Remove(dir / "insert.pcm"));
    // A file written under the same name straight after Remove is new, and the background release
    // leaves its contents alone.
    WriteRamp(dir / "insert.pcm", 10);
    gate.OpenAndDrain();
    EXPECT_EQ(ReadRaw(dir / "insert.pcm"), RampSamples(0, 10));
}

TEST(FileRemover, LinksFoldersAndMissingNames) {
    CTempDir dir;
    WriteRamp(dir / "target.pcm", 10);
    std::filesystem::create_symlink(dir.Path() / "target.pcm", dir.Path() / "link.pcm");
    std::filesystem::create_directory(dir.Path() / "folder");
    EXPECT_TRUE(CFileRemover::Instance().Remove(dir / "link.pcm"));
    EXPECT_TRUE(CFileRemover::Instance().Remove(dir / "folder"));
    // A link or an empty folder is itself removed and the link's target stays; a missing or empty
    // name returns false.
    EXPECT_FALSE(CFileRemover::Instance().Remove(dir / "missing.pcm"));
    EXPECT_FALSE(CFileRemover::Instance().Remove(L""));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"target.pcm"});
}

TEST(FileRemover, ItsEndFreesEveryFileHandedOver) {
    CTempDir dir;
    {
        // A remover's destructor frees every file handed to it and leaves the folder empty.
        CFileRemover remover;
        for (const char* name : {"a.pcm", "b.pcm", "c.pcm"}) {
            WriteRamp(dir / name, 1000);
            ASSERT_TRUE(remover.Remove(dir / name));
        }
    }
    for (const char* name : {"a.pcm", "b.pcm", "c.pcm"})
        EXPECT_FALSE(IsHeldOpen(dir / name));
    EXPECT_TRUE(dir.Entries().empty());
}
