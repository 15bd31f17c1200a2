/*
 * Tests CFileIni and WritePrivateProfileStringW on files in a scratch folder. A file with a
 * UTF-16LE byte-order mark stays UTF-16 with CRLF line ends, and a file without one keeps its byte
 * text. Reads match sections and keys without regard to case, trim values, strip quotes, cap
 * length at 259 and fall back to a default for empty values. Writes replace keys in place or add
 * them at the end of their section, refuse entries that would not read back unchanged, and leave
 * the old file intact when a save fails. Pipes, devices, folders and huge files read as defaults
 * and are never replaced.
 */
#include "foundation/CFileIni.h"
#include "EndedPid.h"
#include "ScratchFolder.h"
#include "engine/FileSizeLimit.h"
#include "platform/ini/ProfileIni.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// UTF-16LE bytes of ASCII text, with the byte-order mark in front.
std::string Utf16File(const std::string& text) {
    // Every ASCII character is followed by a zero byte, after the FF FE mark.
    std::string bytes = "\xFF\xFE";
    for (char c : text)
        bytes += std::string{c, '\0'};
    return bytes;
}

class CFileIniTest : public ::testing::Test {
protected:
    CFileIni OpenOn(const std::string& name) {
        CFileIni ini;
        // The path is set first and the section after it, which is the order each test relies on.
        ini.SetFile(m_scratch.WidePath(name).c_str());
        ini.UseAppSection();
        return ini;
    }
    ScratchFolder m_scratch;
};

TEST_F(CFileIniTest, MissingFileIsCreatedWithTheMarkAndWritesStayUtf16Crlf) {
    CFileIni ini;
    // SetFile returns 0 when it had to create the file, which then holds only the mark, and 1 when
    // the file already exists.
    EXPECT_EQ(ini.SetFile(m_scratch.WidePath("config.ini").c_str()), 0);
    EXPECT_EQ(m_scratch.ReadFile("config.ini"), "\xFF\xFE");
    EXPECT_EQ(ini.SetFile(m_scratch.WidePath("config.ini").c_str()), 1);
    ini.UseAppSection();
    EXPECT_EQ(ini.ReadString(L"guide", L"none"), L"none");
    EXPECT_TRUE(ini.WriteInt(L"guide", 1));
    EXPECT_TRUE(ini.WriteBool(L"flag", true));
    // The first write adds the "[App]" header, and every line ends in CRLF.
    EXPECT_EQ(m_scratch.ReadFile("config.ini"), Utf16File("[App]\r\nguide=1\r\nflag=1\r\n"));
    EXPECT_EQ(ini.ReadInt(L"guide"), 1);
}

TEST_F(CFileIniTest, ReadsFollowTheProfileRules) {
    std::string longValue(300, 'v');
    m_scratch.WriteFile("config.ini",
                        Utf16File("key=outside\r\n[other]\r\nguide=9\r\n[aPP]\r\n"
                                  "  Guide =  7  \r\nempty=\r\nquoted=\" padded \"\r\n"
                                  "word=abc\r\nzero=0\r\nminus=-1\r\ntwo=2\r\nreal=1.5\r\n"
                                  "big=9000000000\r\npair=a, b\r\nlong=" +
                                  longValue + "\r\n"));
    CFileIni ini = OpenOn("config.ini");
    EXPECT_EQ(ini.ReadString(L"GUIDE", L"d"), L"7");
    EXPECT_EQ(ini.ReadString(L"empty", L"d"), L"d");
    EXPECT_EQ(ini.ReadString(L"missing", L"d"), L"d");
    // A key placed before any section header belongs to no section.
    EXPECT_EQ(ini.ReadString(L"key", L"d"), L"d"); // before any section
    EXPECT_EQ(ini.ReadString(L"quoted", L"d"), L" padded ");
    // A 300-character value reads back cut to 259 characters.
    EXPECT_EQ(ini.ReadString(L"long", L"d"), std::wstring(259, L'v'));
    EXPECT_EQ(ini.ReadInt(L"word"), 0);
    // 9000000000 does not fit in an int, so ReadInt clamps it to INT_MAX, while ReadInt64 returns
    // it whole; text that is not a number reads as 0.
    EXPECT_EQ(ini.ReadInt(L"big"), INT_MAX);
    EXPECT_EQ(ini.ReadInt64(L"big", 0), 9000000000);
    EXPECT_EQ(ini.ReadInt64(L"missing", -5), -5);
    // 0 and -1 read as false, 2 reads as true, and a missing key gives the default.
    EXPECT_FALSE(ini.ReadBool(L"zero", true));
    EXPECT_FALSE(ini.ReadBool(L"minus", true));
    EXPECT_TRUE(ini.ReadBool(L"two", false));
    EXPECT_TRUE(ini.ReadBool(L"missing", true));
    EXPECT_DOUBLE_EQ(ini.ReadDouble(L"real", 0), 1.5);
    EXPECT_FLOAT_EQ(ini.ReadFloat(L"missing", 2.5f), 2.5f);
    EXPECT_EQ(ini.ReadProfileInt(L"guide", 3), 7);
    EXPECT_EQ(ini.ReadProfileInt(L"minus", 3), -1);
    // Non-numeric text gives 0 here, but an empty or missing value gives the default, 3.
    EXPECT_EQ(ini.ReadProfileInt(L"word", 3), 0);
    EXPECT_EQ(ini.ReadProfileInt(L"empty", 3), 3);
    EXPECT_EQ(ini.ReadProfileInt(L"missing", 3), 3);
    // The value is split at "," and each piece is trimmed, so "a, b" gives "a" and "b".
    EXPECT_EQ(ini.ReadList(L"pair", L","), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_TRUE(ini.ReadList(L"missing", L",").empty());

    CFileIni missing = OpenOn("absent/config.ini");
    EXPECT_EQ(missing.ReadString(L"guide", L"d"), L"d");
    // If the folder does not exist, reads give defaults and writes fail.
    EXPECT_FALSE(missing.WriteInt(L"guide", 1));
}

TEST_F(CFileIniTest, WritesReplaceInPlaceAndAddKeysWhereTheyBelong) {
    m_scratch.WriteFile("config.ini", Utf16File("[app]\r\nguide=0\r\n\r\n[Other]\r\nx=1\r\n"));
    CFileIni ini = OpenOn("config.ini");
    // Matching is case-insensitive and the written key takes the new case, so "guide=0" becomes
    // "GUIDE=1". New keys go after the last key of [app], before the blank line, a double is
    // written with six decimals, and an empty list writes "none=".
    EXPECT_TRUE(ini.WriteInt(L"GUIDE", 1));
    EXPECT_TRUE(ini.WriteDouble(L"gain", 1.5));
    EXPECT_TRUE(ini.WriteInt64(L"size", -9000000000));
    EXPECT_TRUE(ini.WriteList(L"list", {L"a", L"b"}));
    EXPECT_TRUE(ini.WriteList(L"none", {}));
    EXPECT_EQ(m_scratch.ReadFile("config.ini"),
              Utf16File("[app]\r\nGUIDE=1\r\ngain=1.500000\r\nsize=-9000000000\r\nlist=a,b\r\n"
                        "none=\r\n\r\n[Other]\r\nx=1\r\n"));
}

TEST_F(CFileIniTest, TextOutsideTheBasicPlaneAndFilesWithoutMarkKeepTheirEncoding) {
    CFileIni ini = OpenOn("config.ini");
    const std::wstring note = L"\U0001F3B5 ♪";
    EXPECT_TRUE(ini.WriteString(L"name", note));
    EXPECT_EQ(ini.ReadString(L"name", L""), note);
    // U+1F3B5 is stored as the surrogate pair D83C DFB5, which is 3C D8 B5 DF in little-endian
    // bytes.
    EXPECT_NE(m_scratch.ReadFile("config.ini").find("\x3C\xD8\xB5\xDF"), std::string::npos);

    m_scratch.WriteFile("plain.ini", "[App]\nname=é\n");
    CFileIni plain = OpenOn("plain.ini");
    EXPECT_EQ(plain.ReadString(L"name", L""), L"é");
    EXPECT_TRUE(plain.WriteInt(L"guide", 1));
    // After the write, the file without a mark keeps é in its original bytes, but every line, the
    // old ones included, now ends in CRLF.
    EXPECT_EQ(m_scratch.ReadFile("plain.ini"), "[App]\r\nname=é\r\nguide=1\r\n");
}

TEST_F(CFileIniTest, EntriesThatWouldNotReadBackUnchangedAreRefusedForEveryCaller) {
    const std::string old = Utf16File("[App]\r\nguide=1\r\n");
    m_scratch.WriteFile("config.ini", old);
    struct Entry {
        std::wstring section, key, value;
    };
    // Refused: values with line breaks, a tab or NEL, values with a leading or trailing space or
    // enclosing quotes (which a read would strip), and a lone surrogate; keys that are empty,
    // contain '=' or brackets, start with a space or break lines; and sections that are empty,
    // contain ']' or break lines.
    const Entry refused[] = {
        {L"App", L"inj", L"x\n[Other]\nk=v"}, {L"App", L"inj", L"x\r"},
        {L"App", L"tab", L"a\tb"},             {L"App", L"nel", L"a\x85"},
        {L"App", L"pad", L" v"},                {L"App", L"pad", L"v "},
        {L"App", L"dq", L"\"v\""},              {L"App", L"sq", L"'v'"},
        {L"App", L"half", L"\xD800"},           {L"App", L"a=b", L"v"},
        {L"App", L"[k]", L"v"},                 {L"App", L"", L"v"},
        {L"App", L" k", L"v"},                  {L"App", L"k\n[X]", L"v"},
        {L"Ap]p", L"k", L"v"},                  {L"App\r\n[X", L"k", L"v"},
        {L"", L"k", L"v"},
    };
    for (const Entry& entry : refused) {
        CFileIni ini = OpenOn("config.ini");
        ini.SetSection(entry.section);
        EXPECT_FALSE(ini.WriteString(entry.key, entry.value)) << entry.key << L"=" << entry.value;
        // The free function refuses the same entries as CFileIni.
        EXPECT_FALSE(WritePrivateProfileStringW(entry.section, entry.key, entry.value,
                                                m_scratch.WidePath("config.ini")));
    }
    CFileIni ini = OpenOn("config.ini");
    // 260 characters is one more than a read returns, so the write is refused; after all the
    // refusals the file is the same byte for byte.
    EXPECT_FALSE(ini.WriteString(L"long", std::wstring(260, L'v')));
    EXPECT_EQ(m_scratch.ReadFile("config.ini"), old);

    // '=', brackets and inner quotes are accepted because they read back unchanged; an empty value
    // is written but reads back as the default.
    const std::pair<std::wstring, std::wstring> taken[] = {
        {L"eq", L"a=b"}, {L"br", L"[a]"}, {L"q", L"it's \"x\""}, {L"none", L""},
        {L"long", std::wstring(259, L'v')}};
    for (const auto& [key, value] : taken) {
        EXPECT_TRUE(ini.WriteString(key, value)) << key;
        EXPECT_EQ(ini.ReadString(key, L"default"), value.empty() ? L"default" : value);
    }
}

TEST_F(CFileIniTest, SaveThatCannotCompleteKeepsTheOldFileByteForByte) {
    const std::string old = Utf16File("[App]\r\nguide=1\r\n");
    m_scratch.WriteFile("config.ini", old);
    CFileIni ini = OpenOn("config.ini");
    {
        CFileSizeLimit cap(old.size() / 2);
        // The save cannot complete inside this scope, and afterwards the old file and the cached
        // value must be as before.
        EXPECT_FALSE(ini.WriteString(L"name", std::wstring(100, L'x')));
    }
    EXPECT_EQ(m_scratch.ReadFile("config.ini"), old);
    auto entries = std::filesystem::directory_iterator(m_scratch.Path());
    // Only config.ini may remain, so the failed save's temp file must have been removed.
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1) << "a temp file was left";
    EXPECT_EQ(ini.ReadInt(L"guide"), 1);
}

TEST_F(CFileIniTest, TempFilesOfAKilledSaveGoWhenTheFileIsFirstSetNotAtEverySave) {
    // Temp files are named after the file, then a pid, then "-0.tmp". The one for the pid EndedPid
    // returns must be swept when the file is set, and the one for this process must stay.
    const std::string gone = "config.ini." + std::to_string(EndedPid()) + "-0.tmp";
    const std::string live = "config.ini." + std::to_string(getpid()) + "-0.tmp";
    m_scratch.WriteFile(gone, "x");
    m_scratch.WriteFile(live, "x");
    CFileIni ini = OpenOn("config.ini");
    EXPECT_FALSE(std::filesystem::exists(m_scratch.Path(gone)));
    EXPECT_TRUE(std::filesystem::exists(m_scratch.Path(live)));

    // Once the file has been set, neither later writes nor a second CFileIni on the same path in
    // this process removes a newly made stale temp file.
    m_scratch.WriteFile(gone, "x");
    EXPECT_TRUE(ini.WriteInt(L"guide", 1));
    CFileIni again = OpenOn("config.ini");
    EXPECT_TRUE(again.WriteInt(L"guide", 2));
    EXPECT_TRUE(std::filesystem::exists(m_scratch.Path(gone))) << "swept again";
}

// Whatever sits in the file's place, start-up reads the defaults without
// waiting or filling the memory, and no write replaces it.
TEST_F(CFileIniTest, PipeDeviceHugeFileOrFolderInTheFilesPlaceReadsAsDefaults) {
    // The text has no mark and uses LF line ends.
    const std::string setting = "\n[App]\nguide=7\n";
    const std::pair<const char*, std::function<void(const std::string&)>> places[] = {
        {"pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"link to an endless device",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"huge file",
         [&](const std::string& path) {
             std::ofstream out(path, std::ios::binary);
             // Seeking 64 MiB ahead leaves a run of zero bytes before the setting, so the file is
             // huge and its guide line lies far past the start.
             out.seekp(64 * 1024 * 1024);
             out << setting;
         }},
    };
    for (const auto& [name, make] : places) {
        const std::string file = std::string(name) + ".ini";
        make(m_scratch.Path(file));
        CFileIni ini = OpenOn(file);
        EXPECT_EQ(ini.ReadInt(L"guide"), 0) << name;
        EXPECT_FALSE(ini.WriteInt(L"guide", 1)) << name;
        // symlink_status looks at the link itself rather than /dev/zero, so this checks that
        // whatever was in the file's place is still there.
        const auto type = std::filesystem::symlink_status(m_scratch.Path(file)).type();
        EXPECT_NE(type, std::filesystem::file_type::not_found) << name;
    }
    m_scratch.WriteFile("small.ini", setting);
    // The same text in a small regular file reads 7, so the zeros above come from what sits in the
    // file's place, not from its text.
    EXPECT_EQ(OpenOn("small.ini").ReadInt(L"guide"), 7);
}

} // namespace
