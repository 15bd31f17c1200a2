// The English interface shows no Chinese: every Chinese text the sources and
// the layouts hand to the translator has an English translation. The sources
// are read at test time, so a new Chinese text without one fails here.
#include "AppUi.h"
#include "foundation/TextConvert.h"
#include "kit/SApplication.h"
#include "platform/sysbox/SystemBox.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Sources whose Chinese texts never reach a person: parse errors the updater
// prints to its own standard error, and a reader's error nobody shows.
const std::set<std::string> kNeverShown = {
    "online/update/CCmdLineParse.cpp",
    "online/json/CJsonCppReader.cpp",
};

// Empty when the variable is unset; the tests assert on that before reading any files.
fs::path SourceDir() {
    const char* dir = std::getenv("TME_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path();
}

// The ranges are CJK symbols, punctuation, kana and unified ideographs (U+3000 to U+9FFF), plus
// halfwidth and fullwidth forms (U+FF00 to U+FFEF).
bool HasChinese(const std::wstring& text) {
    for (wchar_t c : text)
        if ((c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF))
            return true;
    return false;
}

std::string ReadAll(const fs::path& path) {
    // Read in binary so the bytes reach the UTF-8 conversion unchanged.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Translated(const std::wstring& source, const wchar_t* context) {
    // A text counts as translated only if tr returns something different from its source, so a
    // translation identical to the source reads as missing.
    return TestApp()->Translator().tr(source, context) != source;
}

// Wide literals in the code that a person may see: the UI floors and online.
std::vector<std::pair<std::string, std::wstring>> ChineseLiterals() {
    std::vector<std::pair<std::string, std::wstring>> found;
    // Matches L"…" literals whose body contains no bare quote or newline, and allows backslash
    // escapes. The captured body keeps the escapes as written.
    const std::regex literal(R"re(L"((?:[^"\\\n]|\\.)*)")re");
    for (const char* floor : {"app", "view", "online", "kit"})
        for (const auto& entry : fs::recursive_directory_iterator(SourceDir() / floor)) {
            // A slash-separated path relative to the source folder, in the same form as the
            // entries of kNeverShown.
            const std::string name = fs::relative(entry.path(), SourceDir()).generic_string();
            const std::string ext = entry.path().extension().string();
            if ((ext != ".cpp" && ext != ".h") || kNeverShown.count(name))
                continue;
            const std::string code = ReadAll(entry.path());
            for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m) {
                std::wstring text = Utf8ToWide((*m)[1].str());
                if (HasChinese(text))
                    found.emplace_back(name, std::move(text));
            }
        }
    return found;
}

TEST(EnglishTable, TranslatesEveryChineseTextOfTheCode) {
    ASSERT_FALSE(SourceDir().empty()) << "TME_SOURCE_DIR is not set";
    InitProgramUi();
    const auto literals = ChineseLiterals();
    // An empty result means the scan found nothing, which would otherwise make the test pass
    // trivially.
    ASSERT_FALSE(literals.empty()) << "the update check's texts at least";
    for (const auto& [file, text] : literals)
        EXPECT_TRUE(Translated(text, L"text")) << file << ": " << WideToUtf8(text);
}

TEST(EnglishTable, TranslatesEveryChineseTextOfTheLayouts) {
    ASSERT_FALSE(SourceDir().empty()) << "TME_SOURCE_DIR is not set";
    InitProgramUi();
    int seen = 0;
    for (const char* folder : {"resources/LAYOUT", "resources/LAYOUTGLOBAL"})
        for (const auto& entry : fs::directory_iterator(SourceDir() / folder)) {
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_file(entry.path().c_str())) << entry.path();
            const pugi::xml_node root = doc.document_element();
            // The layout's translation context comes from the root's trCtx attribute; a missing
            // attribute gives an empty context.
            const std::wstring context = Utf8ToWide(root.attribute("trCtx").as_string());
            // Selects elements that carry any of the three attributes, then checks each one. A
            // missing attribute reads as an empty string, which HasChinese rejects.
            for (pugi::xpath_node node : doc.select_nodes("//*[@text or @tip or @title]"))
                for (const char* attr : {"text", "tip", "title"}) {
                    const std::wstring value = Utf8ToWide(node.node().attribute(attr).as_string());
                    if (!HasChinese(value))
                        continue;
                    ++seen;
                    EXPECT_TRUE(Translated(value, context.c_str()))
                        << entry.path().filename() << ": " << WideToUtf8(value);
                }
        }
    EXPECT_GT(seen, 0) << "the tip box's pages carry Chinese captions";
}

TEST(EnglishTable, SystemBoxesSpeakTheLoadedLanguage) {
    InitProgramUi();
    std::wstring shown;
    SetSystemBoxForTests(
        [&](const std::wstring& title, const std::wstring& text) { shown = title + L"|" + text; });
    // The expected texts show that both title and text go through the loaded language's table,
    // while a text without an entry passes unchanged.
    ShowSystemBox(L"错误", L"Error:无法初始化curl,CCurlHttpBase::initCurl");
    EXPECT_EQ(shown, L"Error|Error: the network library cannot be started.");
    ShowSystemBox(L"提示", L"no translation");
    EXPECT_EQ(shown, L"Tips|no translation");
    // Clearing the hook lets later boxes reach the real program again.
    SetSystemBoxForTests(nullptr);
}

} // namespace
