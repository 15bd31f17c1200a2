/*
 * Exercises CLogFile, which gathers formatted wide text in memory and writes or appends it to a
 * file as UTF-8, and CLogFileEx, which points at a log file inside a folder it creates and appends
 * one dated entry per Log call. The tests check the buffer's contents and the exact error text
 * after each kind of failure. They also check that entries written by several threads at once all
 * arrive whole. Each test that touches disk works inside its own ScratchFolder.
 */
#include "foundation/CLogFile.h"
#include "ScratchFolder.h"
#include "foundation/CLogFileEx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>
#include <vector>

namespace {

// Overlapping hits are counted too, because each new search starts one character past the last
// hit; for "aaa" and "aa" the count is 2.
size_t CountOf(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(CLogFile, GathersTextAndAppendsItAsUtf8) {
    ScratchFolder scratch;
    CLogFile log;
    // addInfoTemp fills a separate format buffer and leaves the gathered text alone, so GetText
    // still shows only the addInfo output.
    EXPECT_TRUE(log.addInfo(L"%ls=%d;", L"\u97f3\u9891", 5));
    EXPECT_TRUE(log.addInfoTemp(L"temp %d", 1));
    EXPECT_STREQ(log.GetFormatText(), L"temp 1");
    EXPECT_STREQ(log.GetText(), L"\u97f3\u9891=5;");
    const std::wstring path = scratch.WidePath("a.log");
    // Writing the gathered text to the file empties it, as the next check shows; AppendToFile then
    // adds its own argument to the end of the same file.
    EXPECT_TRUE(log.WriteTo(path.c_str()));
    EXPECT_STREQ(log.GetText(), L"");
    EXPECT_TRUE(log.AppendToFile(path.c_str(), L"\n\u00e9"));
    // The file holds the first text followed directly by the appended one, both in UTF-8, with
    // nothing inserted between them.
    EXPECT_EQ(scratch.ReadFile("a.log"), "\xE9\x9F\xB3\xE9\xA2\x91=5;\n\xC3\xA9");
}

TEST(CLogFile, FailedFormatReturnsFalseAndKeepsTheLog) {
    CLogFile log;
    ASSERT_TRUE(log.addInfo(L"kept"));
    // A %s argument the formatter rejects makes addInfo fail; the error goes to the format buffer
    // and the text gathered so far is kept.
    EXPECT_FALSE(log.addInfo(L"%s", "\xFF\xFE"));
    EXPECT_STREQ(log.GetFormatText(), L"Err:_vsctprintf,CLogFile::addInfo");
    EXPECT_STREQ(log.GetText(), L"kept");
    EXPECT_FALSE(log.addInfoTemp(L"%s", "\xFF"));
    EXPECT_STREQ(log.GetFormatText(), L"Err:_vsctprintf,CLogFile::addInfoTemp");
}

TEST(CLogFile, AddHexWritesTwoDigitValues) {
    CLogFile log;
    const std::uint16_t values[] = {0x0A, 0x1F, 0x1234};
    // Each value is written in lowercase hex with at least two digits, so 0x0A gives 0a while
    // 0x1234 keeps all four digits; true ends the group with a newline, a null separator writes
    // none, and a count of zero is refused.
    EXPECT_TRUE(log.addHex(values, 2, true, L" "));
    EXPECT_TRUE(log.addHex(values + 2, 1, false, nullptr));
    EXPECT_STREQ(log.GetText(), L"0a 1f\n1234");
    EXPECT_FALSE(log.addHex(values, 0, true, L" "));
    EXPECT_TRUE(log.Clear());
    EXPECT_STREQ(log.GetText(), L"");
}

TEST(CLogFile, EachFailedAppendSaysWhy) {
    ScratchFolder scratch;
    CLogFile log;
    // An empty name and a null name both fail, and only the empty one is checked for its error
    // text. The scratch folder cannot be opened as a file. Where /dev/full exists it opens but
    // refuses the write, which gets its own error text naming the file.
    EXPECT_FALSE(log.AppendToFile(L"", L"x"));
    EXPECT_STREQ(log.GetErrorText(), L"文件名称不能为空!");
    EXPECT_FALSE(log.AppendToFile(nullptr, L"x"));
    EXPECT_FALSE(log.AppendToFile(scratch.WidePath().c_str(), L"x"));
    EXPECT_STREQ(log.GetErrorText(), L"错误，日志文件不能被打开");
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(log.AppendToFile(L"/dev/full", L"x"));
        EXPECT_STREQ(log.GetErrorText(), L"错误，日志文件(/dev/full)写入失败");
    }
}

TEST(CLogFileEx, DatedEntriesAreAppendedOnePerMessage) {
    ScratchFolder scratch;
    CLogFileEx log;
    // SetLogFile joins folder and name and makes the missing nested folders; Log writes nothing to
    // the file until SetDated(true).
    ASSERT_TRUE(log.SetLogFile(scratch.WidePath("logs/run"), L"tme.log"));
    EXPECT_EQ(log.GetFullPath(), scratch.WidePath("logs/run/tme.log"));
    log.SetDated(true);
    EXPECT_TRUE(log.Log(L"first %d", 1));
    EXPECT_TRUE(log.Log(L"\u7b2c\u4e8c"));
    const std::string text = scratch.ReadFile("logs/run/tme.log");
    // Each Log call appends a bracketed header of eight date digits and a dashed time, then the
    // formatted message, each on its own line.
    EXPECT_TRUE(
        std::regex_match(text, std::regex("\\[Date \\d{8}#\\d{2}-\\d{2}-\\d{2}\\]\nfirst 1\n"
                                          "\\[Date \\d{8}#\\d{2}-\\d{2}-\\d{2}\\]\n"
                                          "\xE7\xAC\xAC\xE4\xBA\x8C\n")))
        << text;
}

TEST(CLogFileEx, UndatedLogWritesNothing) {
    ScratchFolder scratch;
    CLogFileEx log;
    ASSERT_TRUE(log.SetLogFile(scratch.WidePath(), L"tme.log"));
    // Without SetDated(true), Log still reports success but creates no file.
    EXPECT_TRUE(log.Log(L"quiet"));
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("tme.log")));
}

TEST(CLogFileEx, FailedFormatOrWriteReturnsFalse) {
    ScratchFolder scratch;
    CLogFileEx log;
    ASSERT_TRUE(log.SetLogFile(scratch.WidePath(), L"tme.log"));
    log.SetDated(true);
    // A failed format returns false before the file is ever created; a log name that points at a
    // folder fails when opened.
    EXPECT_FALSE(log.Log(L"%s", "\xFF"));
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("tme.log")));
    ASSERT_TRUE(log.SetLogFile(scratch.WidePath(), L"sub"));
    std::filesystem::create_directory(scratch.Path("sub"));
    EXPECT_FALSE(log.Log(L"to a folder"));
    EXPECT_STREQ(log.GetErrorText(), L"错误，日志文件不能被打开");
}

TEST(CLogFileEx, SetLogFileRefusesNoNameAndAFolderThatCannotBeMade) {
    ScratchFolder scratch;
    scratch.WriteFile("file", "x");
    CLogFileEx log;
    // An empty name fails, and so does a folder under a plain file; that error text ends with the
    // folder, and the full path stays empty. An empty folder yields the bare name alone.
    EXPECT_FALSE(log.SetLogFile(scratch.WidePath(), L""));
    EXPECT_STREQ(log.GetErrorText(), L"Error:日志文件名称不能为空!");
    const std::wstring folder = scratch.WidePath("file/sub");
    EXPECT_FALSE(log.SetLogFile(folder, L"a.log"));
    EXPECT_EQ(std::wstring(log.GetErrorText()), L"Error:创建日志文件夹失败!" + folder);
    EXPECT_EQ(log.GetFullPath(), L"");
    EXPECT_TRUE(log.SetLogFile(L"", L"bare.log"));
    EXPECT_EQ(log.GetFullPath(), L"bare.log");
}

TEST(CLogFileEx, CreateEmptiesAndDeleteRemovesTheFile) {
    ScratchFolder scratch;
    CLogFileEx log;
    ASSERT_TRUE(log.SetLogFile(scratch.WidePath(), L"tme.log"));
    scratch.WriteFile("tme.log", "old");
    // CreateLogFile truncates the existing file and returns 0 when it succeeds.
    EXPECT_EQ(log.CreateLogFile(), 0);
    EXPECT_EQ(scratch.ReadFile("tme.log"), "");
    log.DeleteLogFile();
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("tme.log")));
}

TEST(CLogFileEx, ThreadsLoggingTogetherKeepEveryEntryWhole) {
    ScratchFolder scratch;
    CLogFileEx log;
    ASSERT_TRUE(log.SetLogFile(scratch.WidePath(), L"tme.log"));
    log.SetDated(true);
    // Four threads each log fifty dated entries, 200 in all. Counting headers and message tails
    // separately shows that none was lost, and the last message of thread 3 appears exactly once.
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kEach; ++i)
                EXPECT_TRUE(log.Log(L"thread %d message %d end", t, i));
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::string text = scratch.ReadFile("tme.log");
    EXPECT_EQ(CountOf(text, "[Date "), size_t{kThreads * kEach});
    EXPECT_EQ(CountOf(text, " end\n"), size_t{kThreads * kEach});
    EXPECT_EQ(CountOf(text, "thread 3 message 49 end\n"), 1u);
}
