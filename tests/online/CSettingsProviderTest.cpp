/*
 * Tests CSettingsProvider, which reads product data, config values and free values from a UTF-16
 * INI file, falls back to defaults, and writes single values back. The fixture writes the file
 * into a scratch folder with a UTF-16LE byte-order mark. Each provider reads product data once,
 * when it is constructed, while SetValue writes through to the file so that a new provider sees
 * the change. Also covered: the machine code hash, the test hook for the shared instance, and
 * opening the product site through a recording spawner.
 */
#include "online/CSettingsProvider.h"
#include "foundation/ScratchFolder.h"
#include "foundation/TextConvert.h"
#include "online/MachineCode.h"
#include "platform/RecordingShellSpawner.h"
#include "platform/files/TextRecode.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class CSettingsProviderTest : public ::testing::Test {
protected:
    std::wstring IniPath() const { return m_scratch.WidePath("settings.ini"); }
    void WriteIni(const std::wstring& text) const {
        // The bytes FF FE mark the text as UTF-16 little-endian, the encoding the provider reads.
        m_scratch.WriteFile("settings.ini", "\xFF\xFE" + EncodeUtf16Le(text));
    }
    ScratchFolder m_scratch;
};

bool IsHexCode(const std::wstring& code) {
    // The code must be exactly 32 characters, all digits or upper-case A to F. Lower case fails.
    return code.size() == 32 && code.find_first_not_of(L"0123456789ABCDEF") == std::wstring::npos;
}

} // namespace

TEST_F(CSettingsProviderTest, WithoutAFileEveryValueHasItsDefault) {
    CSettingsProvider provider(IniPath());
    EXPECT_EQ(provider.InstalledVersion(), L"2.0.1");
    EXPECT_EQ(provider.PublishedVersion(), L"2.0.1");
    EXPECT_EQ(provider.ConfigValue(L"jcurl"), kHelpPageAddress);
    // A key with no value and no default gives an empty string.
    EXPECT_EQ(provider.ConfigValue(L"ForceUpdate"), L"");
    EXPECT_EQ(provider.ProductPageUrl(), kProductPageAddress);
    EXPECT_FALSE(provider.VersionInfoText().empty());
    EXPECT_EQ(provider.UserId(), L"");
    EXPECT_EQ(provider.GetValue(L"path"), L"");
    // Reading a missing file must not create it.
    EXPECT_FALSE(std::filesystem::exists(m_scratch.Path("settings.ini")));
    for (const wchar_t* address :
         {kProductPageAddress, kHelpPageAddress, kApplicationSiteAddress, kUpdateServerAddress})
        EXPECT_TRUE(IsOpenableWebAddress(address)) << address;
}

TEST_F(CSettingsProviderTest, ReadsTheValuesTheFileGives) {
    WriteIni(L"[Product]\r\nPublishedVersion=2.0.2\r\nInstalledVersion=2.0.1\r\n"
             L"VersionInfo=tme-2.0.1-x64\r\nProductPage=https://p.example/\r\nUserId=u42\r\n"
             L"[Config]\r\nForceUpdate=1\r\njcurl=https://help.example/\r\n"
             L"[Values]\r\npath=/home/a/\u97f3\u4e50/\r\n");
    CSettingsProvider provider(IniPath());
    EXPECT_EQ(provider.PublishedVersion(), L"2.0.2");
    EXPECT_EQ(provider.InstalledVersion(), L"2.0.1");
    EXPECT_EQ(provider.VersionInfoText(), L"tme-2.0.1-x64");
    EXPECT_EQ(provider.ProductPageUrl(), L"https://p.example/");
    EXPECT_EQ(provider.UserId(), L"u42");
    EXPECT_EQ(provider.ConfigValue(L"ForceUpdate"), L"1");
    EXPECT_EQ(provider.ConfigValue(L"jcurl"), L"https://help.example/");
    EXPECT_EQ(provider.GetValue(L"path"), L"/home/a/\u97f3\u4e50/");
}

TEST_F(CSettingsProviderTest, AProductPageThatLeadsNowhereGivesTheMakersPage) {
    for (const wchar_t* page :
         {L"", L"www.tallowmere.example", L"file:///etc/passwd", L"javascript:alert(1)",
          L"https:///no-host", L"https://p.example/a page"}) {
        SCOPED_TRACE(WideToUtf8(page));
        WriteIni(std::wstring(L"[Product]\r\nProductPage=") + page + L"\r\n");
        EXPECT_EQ(CSettingsProvider(IniPath()).ProductPageUrl(), kProductPageAddress);
    }
}

// A broken file gives what can be read of it, else the defaults; a value is
// never longer than the reads allow.
TEST_F(CSettingsProviderTest, BrokenFilesGiveWhatCanBeReadElseTheDefaults) {
    // A UTF-16LE text with a mark, cut below to drop its last byte. The final "3" is stored as
    // 0x33 0x00, so only 0x33 is left, and the last character reads as U+FFFD.
    const std::string utf16 = "\xFF\xFE" + EncodeUtf16Le(L"[Product]\r\nPublishedVersion=2.0.3");
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring published;
    };
    // UTF-8 text without a mark is still read. Big-endian UTF-16 and binary data give the
    // defaults. A version of 100,000 nines is cut to 259 characters, one fewer than the 260 that
    // SetValue refuses.
    const Case cases[] = {
        {"empty", "", L"2.0.1"},
        {"mark only", "\xFF\xFE", L"2.0.1"},
        {"UTF-8 without mark", "[Product]\nPublishedVersion=2.0.3\n", L"2.0.3"},
        {"UTF-16 cut inside a character", utf16.substr(0, utf16.size() - 1), L"2.0.\uFFFD"},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0[\0P", 6), L"2.0.1"},
        {"binary", std::string("\0\x01\xC3\x28\xFF[\n=\n]\xF0\x90", 13), L"2.0.1"},
        {"huge version", "[Product]\nPublishedVersion=" + std::string(100000, '9') + "\n",
         std::wstring(259, L'9')},
    };
    for (const Case& c : cases) {
        m_scratch.WriteFile("settings.ini", c.bytes);
        CSettingsProvider provider(IniPath());
        EXPECT_EQ(provider.PublishedVersion(), c.published) << c.name;
        EXPECT_EQ(provider.InstalledVersion(), L"2.0.1") << c.name;
        EXPECT_EQ(provider.ProductPageUrl(), kProductPageAddress) << c.name;
    }
}

TEST_F(CSettingsProviderTest, ProductDataIsReadOnceAndKeptWhenTheFileChanges) {
    WriteIni(L"[Product]\r\nInstalledVersion=2.0.5\r\n");
    CSettingsProvider provider(IniPath());
    WriteIni(L"[Product]\r\nInstalledVersion=9.9.9\r\n");
    EXPECT_EQ(provider.InstalledVersion(), L"2.0.5");
    // PublishedVersion was not given, so it takes the installed version. Both still show 2.0.5
    // after the file changed, because the product data was read when the provider was constructed.
    EXPECT_EQ(provider.PublishedVersion(), L"2.0.5");
}

TEST_F(CSettingsProviderTest, SetValueIsSeenByANewProvider) {
    WriteIni(L"[Product]\r\nUserId=u1\r\n");
    EXPECT_TRUE(CSettingsProvider(IniPath()).SetValue(L"path", L"/home/a/Music/out put/"));
    CSettingsProvider later(IniPath());
    EXPECT_EQ(later.GetValue(L"path"), L"/home/a/Music/out put/");
    // Writing one value leaves the other sections of the file in place.
    EXPECT_EQ(later.UserId(), L"u1");
}

TEST_F(CSettingsProviderTest, SetValueMakesAMissingFile) {
    CSettingsProvider provider(IniPath());
    EXPECT_TRUE(provider.SetValue(L"path", L"/tmp/x/"));
    EXPECT_EQ(provider.GetValue(L"path"), L"/tmp/x/");
}

TEST_F(CSettingsProviderTest, SetValueRefusesWhatTheFileCannotGiveBack) {
    CSettingsProvider provider(IniPath());
    ASSERT_TRUE(provider.SetValue(L"path", L"/kept/"));
    const std::wstring tooLong(260, L'a');
    // Each pair is refused, either because the INI file could not give it back unchanged or
    // because it would change another key. The cases are an empty key, a line break that would
    // start a new section, a tab, 260 characters, a leading space, surrounding quotes, '=' in the
    // key and a bracketed key.
    const std::pair<std::wstring, std::wstring> refused[] = {
        {L"", L"/a/"},        {L"path", L"/a/\r\n[Product]\r\nInstalledVersion=9"},
        {L"path", L"/a/\tb"}, {L"path", tooLong},
        {L"path", L" /a/"},   {L"path", L"\"/a/\""},
        {L"pa=th", L"/a/"},   {L"[Product]", L"/a/"},
    };
    for (const auto& [key, text] : refused)
        EXPECT_FALSE(provider.SetValue(key, text)) << key << L" " << text;
    EXPECT_EQ(CSettingsProvider(IniPath()).GetValue(L"path"), L"/kept/");
    // The refused value with a line break must not have added an InstalledVersion, so the default
    // 2.0.1 stands.
    EXPECT_EQ(CSettingsProvider(IniPath()).InstalledVersion(), L"2.0.1");
}

TEST_F(CSettingsProviderTest, SetValueFailsWhenTheFolderIsMissing) {
    CSettingsProvider provider(m_scratch.WidePath("missing/settings.ini"));
    EXPECT_FALSE(provider.SetValue(L"path", L"/a/"));
    // The folder is not created, and after the failure GetValue still gives nothing.
    EXPECT_EQ(provider.GetValue(L"path"), L"");
}

TEST_F(CSettingsProviderTest, InstanceCanBePointedAtAFileForTests) {
    WriteIni(L"[Product]\r\nPublishedVersion=3.0.0\r\n");
    CSettingsProvider::SetIniPathForTests(IniPath());
    EXPECT_EQ(CSettingsProvider::Instance().PublishedVersion(), L"3.0.0");
    // Puts the shared instance back on its default path so that later tests do not read this file.
    CSettingsProvider::SetIniPathForTests(CSettingsProvider::DefaultIniPath());
}

TEST_F(CSettingsProviderTest, OpenProductSiteOpensOnlyWebAddresses) {
    RecordingShellSpawner spawner;
    CSettingsProvider provider(IniPath());
    EXPECT_EQ(provider.OpenProductSite(L"Tallowmere Audio Editor", L"pc_menu", 0,
                                       kApplicationSiteAddress),
              0);
    // A file address is refused with -1. The spawner below must have recorded exactly one launch,
    // for the web address only.
    EXPECT_EQ(provider.OpenProductSite(L"Tallowmere Audio Editor", L"pc_button", 0,
                                       L"file:///etc/passwd"),
              -1);
    ASSERT_EQ(spawner.calls.size(), 1u);
    EXPECT_EQ(spawner.calls[0].args, std::vector<std::string>{EncodeUtf8(kApplicationSiteAddress)});
}

TEST(MachineCode, IsAStableHashThatDoesNotShowTheId) {
    const std::string id = "3d1219c7c4c5404aaa1f6d2a48adfda4";
    const std::wstring code = MachineCodeOf(id);
    EXPECT_TRUE(IsHexCode(code));
    // The same id always gives the same code, and changing the last character of the id changes
    // the code.
    EXPECT_EQ(code, MachineCodeOf(id));
    EXPECT_NE(code, MachineCodeOf("3d1219c7c4c5404aaa1f6d2a48adfda5"));
    // The id's opening characters, in upper case, must not appear anywhere in the code.
    EXPECT_EQ(code.find(L"3D1219C7"), std::wstring::npos);
    EXPECT_EQ(MachineCodeOf(""), L"");
}

TEST(MachineCode, ProviderGivesTheCodeOfThisMachine) {
    CSettingsProvider provider(L"/nonexistent/settings.ini");
    EXPECT_EQ(provider.MachineCode(), GetMachineCode());
    // The code may be empty when this machine's id cannot be read. Otherwise it is a 32-digit hex
    // code.
    EXPECT_TRUE(provider.MachineCode().empty() || IsHexCode(provider.MachineCode()));
}
