/*
 * Installs two languages parsed from XML and checks lookups by source text and context. Before
 * SetLanguage text passes through; afterwards the current language's translation is returned,
 * while an unknown context, an unknown source or an empty translation yields the source unchanged.
 */
#include "kit/STranslator.h"

#include <gtest/gtest.h>

namespace {
std::shared_ptr<SLanguage> Lang(const char* xml) {
    pugi::xml_document doc;
    doc.load_string(xml);
    auto lang = std::make_shared<SLanguage>();
    // A document that fails to load fails the test here but still returns the language.
    EXPECT_TRUE(lang->Load(doc.child("language")));
    return lang;
}

TEST(Translator, TranslatesByContextAndPassesUnknownTextThrough) {
    STranslator tr;
    tr.InstallLanguage(Lang(
        "<language name=\"en\" guid=\"g\"><fonts><font name=\"default\" face=\"Arial\"/></fonts>"
        "<context "
        "name=\"text\"><message><source>OK</source><translation>Okay</translation></message>"
        "<message><source>Empty</source><translation></translation></message></context></"
        "language>"));
    tr.InstallLanguage(
        Lang("<language name=\"cn\"><context name=\"text\"><message><source>OK</source>"
             "<translation>确定</translation></message></context></language>"));
    EXPECT_EQ(tr.tr(L"OK", L"text"), L"OK") << "no current language yet";
    tr.SetLanguage(L"en");
    EXPECT_EQ(tr.tr(L"OK", L"text"), L"Okay");
    EXPECT_EQ(tr.tr(L"OK", L"dlg_main"), L"OK");
    EXPECT_EQ(tr.tr(L"Empty", L"text"), L"Empty");
    EXPECT_EQ(tr.tr(L"版本号：v", L"text"), L"版本号：v");
    tr.SetLanguage(L"cn");
    EXPECT_EQ(tr.tr(L"OK", L"text"), L"确定");
    // The face comes from en's fonts although cn is current and declares none.
    EXPECT_EQ(tr.FontFace(L"default"), L"Arial");
}
} // namespace
