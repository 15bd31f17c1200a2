/*
 * Checks the program's resources. The named-id table must be sorted and must keep its fixed ids,
 * and every control name in the shipped layouts must map to an id. The tests also cover style pool
 * loading, that every shipped image loads and is drawn, that the theme section contributes only
 * the current theme, and the language tables with the Arial default-font rule. Most tests start
 * from InitProgramUi and read the shared state through TestApp.
 */
#include "AppUi.h"
#include "app/NamedIds.h"
#include "app/SSouiResourceLoader.h"
#include "foundation/TextConvert.h"
#include "kit/SFontResolver.h"
#include "kit/program/ApplyThemeStyle.h"
#include "kit/program/ResourceNames.h"

#include <QDirIterator>
#include <QImage>
#include <algorithm>
#include <cwchar>
#include <gtest/gtest.h>

namespace {
// Recurses through every element and collects each name attribute except those on class and SOUI
// elements; the children of class elements are still walked. The subtree under a themeStyle
// element is not entered, so its names are never checked against the id table.
void CollectNames(pugi::xml_node node, std::vector<SStringW>& out) {
    for (pugi::xml_node child : node.children()) {
        if (child.attribute("name") && std::string(child.name()) != "class" &&
            std::string(child.name()) != "SOUI")
            out.push_back(Utf8ToWide(child.attribute("name").as_string()));
        if (std::string(child.name()) != "themeStyle")
            CollectNames(child, out);
    }
}

TEST(NamedIds, StrictlyAscendingWithTheFixedIds) {
    // Each name must compare strictly below the next, so both a misordering and a duplicate fail
    // at the index printed.
    for (int i = 1; i < g_namedIdCount; ++i)
        EXPECT_LT(std::wcscmp(g_namedIds[i - 1].name, g_namedIds[i].name), 0) << i;
    InitProgramUi();
    SNamedIDTable& ids = TestApp()->NamedIds();
    EXPECT_EQ(ids.NameToId(L"_name_start"), 65535);
    EXPECT_EQ(ids.NameToId(L"btn_close"), 8);
    EXPECT_EQ(ids.NameToId(L"btn_dir_ok"), 1);
    EXPECT_EQ(ids.NameToId(L"imgcanvas_target1"), 65539);
    EXPECT_EQ(ids.NameToId(L"edit_select"), 65595);
    // An unknown name maps to 0, which is why the layout check below treats 0 as a missing id.
    EXPECT_EQ(ids.NameToId(L"no_such_name"), 0);
    // Only a lower bound is checked for this name, not an exact id.
    EXPECT_GE(ids.NameToId(L"FastForward"), 65536);
}

TEST(NamedIds, EveryControlNameOfTheShippedLayoutsHasAnId) {
    InitProgramUi();
    int layouts = 0;
    // Both directories are read from the Qt resource system, and every file in them is parsed as
    // XML.
    for (const char* dir : {":/tme/LAYOUT", ":/tme/LAYOUTGLOBAL"}) {
        QDirIterator it(dir, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QByteArray xml = file.readAll();
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_buffer(xml.constData(), size_t(xml.size())))
                << file.fileName().toStdString();
            std::vector<SStringW> names;
            CollectNames(doc.document_element(), names);
            for (const SStringW& name : names)
                EXPECT_NE(TestApp()->NamedIds().NameToId(name), 0) << WideToUtf8(name);
            ++layouts;
        }
    }
    // Requiring at least one layout keeps the test from passing when no layout is found at all.
    EXPECT_GE(layouts, 1);
}

TEST(Resources, SharedDefinitionsLoadAndNamesWithoutColonAreRefused) {
    InitProgramUi();
    SSouiResourceLoader loader(SSouiResourceLoader::kSkins);
    // A name without a colon is refused, as is a missing definition; only the real global skin
    // name loads. After it loads, skins are found both from the global definitions and from the
    // init definitions.
    EXPECT_FALSE(loader.LoadStylePool(kProgramResources, L"UIDEFGLOBALglobal_skin"));
    EXPECT_FALSE(loader.LoadStylePool(kProgramResources, L"UIDEFGLOBAL:missing"));
    EXPECT_TRUE(loader.LoadStylePool(kProgramResources, R::UIDEFGLOBAL::global_skin));
    EXPECT_TRUE(TestApp()->GetSkin(L"gs_scrollbar"));
    EXPECT_TRUE(TestApp()->GetSkin(L"icon_tip")) << "from uidef:xml_init";
    SColor c = 0;
    EXPECT_TRUE(TestApp()->ResolveColor(L"accent", c));
    const SAttributes* mask = TestApp()->FindStyle(L"gts_mask_bkgnd");
    ASSERT_TRUE(mask);
    // The first attribute of gts_mask_bkgnd must hold the default theme's value.
    EXPECT_EQ(mask->front().second, L"#33333388") << "the default theme, not the dark one";
    EXPECT_EQ(TestApp()->DefaultUnit(), SLayoutSize::kDp);
}

TEST(Resources, EveryShippedImageLoadsAndIsDrawn) {
    InitProgramUi();
    int images = 0;
    for (QDirIterator it(kProgramResources, {"*.svg", "*.png"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        QFileInfo file(it.next());
        SStringW name = FromQ(file.dir().dirName() + ":" + file.completeBaseName());
        // Each image is asked for by its folder name and base name joined with a colon, at scale
        // 150, the same form the program uses for resource names.
        QImage img = TestApp()->LoadImage(name, 150);
        ASSERT_FALSE(img.isNull()) << file.filePath().toStdString();
        int opaque = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                opaque += qAlpha(img.pixel(x, y)) > 128;
        // More than a twentieth of the pixels must be over half opaque. For example, a 40 by 40
        // image needs more than 80 such pixels.
        EXPECT_GT(opaque, img.width() * img.height() / 20)
            << "blank: " << file.filePath().toStdString();
        ++images;
    }
    EXPECT_GT(images, 0);
    EXPECT_FALSE(TestApp()->LoadImage(R::ICON::ICON_LOGO, 100).isNull());
}

TEST(Resources, ThemeSectionContributesOnlyTheCurrentTheme) {
    TestApp();
    pugi::xml_document doc;
    // Of the three sections, only the one whose theme is exactly "default" contributes. "Default"
    // with a capital letter is skipped, so the match is case-sensitive.
    doc.load_string(
        "<themeStyle><style theme=\"dark\"><class name=\"c\" colorText=\"#ffffff\"/></style>"
        "<style theme=\"Default\"><class name=\"c\" colorText=\"#111111\"/></style>"
        "<style theme=\"default\"><class name=\"c\" colorText=\"#666666\"/></style></themeStyle>");
    SStylePool pool;
    // ApplyThemeStyle returns 0 here and -1 for a null node. The pool ends with one entry, so the
    // dark and "Default" sections added nothing.
    EXPECT_EQ(ApplyThemeStyle(doc.child("themeStyle"), &pool), 0);
    ASSERT_EQ(pool.Count(), 1);
    EXPECT_EQ(pool.Find(L"c")->front().second, L"#666666");
    EXPECT_EQ(ApplyThemeStyle(pugi::xml_node(), &pool), -1);
}

TEST(Language, EnglishTablesAreInstalledAndSourcesPassThrough) {
    InitProgramUi();
    STranslator& tr = TestApp()->Translator();
    EXPECT_EQ(tr.GetLanguage(), L"en");
    // Two tables are installed. An English source passes through unchanged, and the Chinese title
    // source maps to "Tips".
    EXPECT_EQ(tr.LanguageCount(), 2);
    EXPECT_EQ(tr.tr(L"Do you want to close the current audio and open a new file?", L"text"),
              L"Do you want to close the current audio and open a new file?");
    EXPECT_EQ(tr.tr(L"提示", L"text"), L"Tips");
    EXPECT_EQ(tr.FontFace(L"default"), L"Arial");
}

TEST(Language, ArialRuleHoldsWhicheverLoadsLast) {
    // Reloading the UI definitions after the language must still leave Arial as the default face.
    // A face named explicitly in the font string overrides the default.
    InitProgramUi(); // the definitions, then the language
    SApplication* app = TestApp();
    EXPECT_EQ(app->DefaultFontFace(), L"Arial");
    app->InitUiDef(R::UIDEF::XML_INIT); // the definitions again, after the language
    EXPECT_EQ(app->DefaultFontFace(), L"Arial");
    EXPECT_EQ(app->GetFont(L"size:14", 100).family(), ResolveFontFamily("Arial"));
    EXPECT_EQ(app->GetFont(L"face:微软雅黑", 100).family(), ResolveFontFamily("微软雅黑"))
        << "a face named by the control still wins";
}

TEST(Language, EnglishSourcesShowUnchanged) {
    InitProgramUi();
    EXPECT_EQ(TestApp()->Translator().tr(L"close", L"dlg_tip"), L"close");
    // No English source of the program's tables is turned into other text.
    for (const char* table : {":/tme/lang/en.xml", ":/tme/LANGGLOBAL/en.xml"}) {
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray xml = file.readAll();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(xml.constData(), size_t(xml.size())));
        for (pugi::xpath_node msg : doc.select_nodes("//message")) {
            std::string source = msg.node().child_value("source");
            std::string translation = msg.node().child_value("translation");
            // A source counts as English only when every byte of its UTF-8 text is below 128. For
            // such a source the translation must be empty or identical to the source.
            bool english =
                std::all_of(source.begin(), source.end(), [](unsigned char c) { return c < 128; });
            if (english) {
                EXPECT_TRUE(translation.empty() || translation == source)
                    << table << ": " << source;
            }
        }
    }
}

TEST(Language, MissingFirstTableStillInstallsTheSecond) {
    TestApp();
    auto provider = CreateExeResProvider();
    TestApp()->AddResProvider(provider.get());
    STranslator& tr = TestApp()->Translator();
    // ScopedRestore puts the translator back when the test ends, so the extra table does not leak
    // into later tests.
    ScopedRestore<STranslator> restore(tr);
    SStringW current = tr.GetLanguage();
    int count = tr.LanguageCount();
    // The first table, xx, cannot be loaded, so the call returns false. The en table under
    // LANGGLOBAL is still added, which raises the count by one without changing the current
    // language.
    EXPECT_FALSE(LoadLanguage(L"xx", L"lang", L"en", L"LANGGLOBAL"));
    EXPECT_EQ(tr.GetLanguage(), current) << "the current language is not changed";
    EXPECT_EQ(tr.LanguageCount(), count + 1);
    // The exe resource provider is removed so later tests see only the program's own providers.
    TestApp()->RemoveResProvider(provider.get());
}
} // namespace
