/*
 * Checks the JSON records: CjJsonCpp and CCodeData write compact UTF-8 with keys in sorted order,
 * escaping quotes and newlines, and CJsonCppReader reads the top-level members of an object into a
 * map of texts. Record tests go through Written, which also expects ToString to succeed. Reader
 * tests expect every failed read to leave the map empty and to give an error text containing
 * "Error:json".
 */
#include "online/json/CCodeData.h"
#include "online/json/CJsonCppReader.h"

#include <gtest/gtest.h>

namespace {
std::string Written(CjJsonCpp& record) {
    std::string text;
    // A failed write counts as a test failure here, and the empty text returned then fails the
    // caller's comparison too.
    EXPECT_TRUE(record.ToString(text));
    return text;
}
} // namespace

TEST(CjJsonCpp, WritesEveryKindCompactlyAsUtf8) {
    CjJsonCpp inner;
    inner.SetText(L"k", L"v");
    CjJsonCpp record;
    record.SetText(L"name", L"音频 \"a\"\n");
    record.AppendText(L"list", L"x");
    record.AppendText(L"list", L"y");
    // TextList on an absent key makes an empty list, written as [].
    record.TextList(L"none");
    record.SetSubRecord(L"sub", inner);
    // An empty record inside a list is written as {}.
    record.SetRecordList(L"records", {inner, CjJsonCpp()});
    // Non-ASCII text stays raw UTF-8; only the quote and the newline are escaped.
    EXPECT_EQ(Written(record), "{\"list\":[\"x\",\"y\"],\"name\":\"音频 \\\"a\\\"\\n\","
                               "\"none\":[],\"records\":[{\"k\":\"v\"},{}],\"sub\":{\"k\":\"v\"}}");
    EXPECT_EQ(record.ToWString(),
              L"{\"list\":[\"x\",\"y\"],\"name\":\"音频 \\\"a\\\"\\n\","
              L"\"none\":[],\"records\":[{\"k\":\"v\"},{}],\"sub\":{\"k\":\"v\"}}");
}

TEST(CjJsonCpp, KeyOfTwoKindsKeepsTheLaterKind) {
    CjJsonCpp record;
    record.SetText(L"k", L"text");
    // Writing a key as another kind replaces the earlier value instead of failing.
    record.AppendText(L"k", L"listed");
    EXPECT_EQ(Written(record), "{\"k\":[\"listed\"]}");
    record.SubRecord(L"k");
    EXPECT_EQ(Written(record), "{\"k\":{}}");
}

TEST(CjJsonCpp, MergeAssignsAndCopiesAreIndependent) {
    CjJsonCpp record;
    record.SetText(L"a", L"1");
    // MergeTexts overwrites a and adds b.
    record.MergeTexts({{L"a", L"2"}, {L"b", L"3"}});
    record.SubRecord(L"s").SetText(L"x", L"y");
    // The copy is deep: later changes through SubRecord or through the Text reference stay in the
    // original.
    CjJsonCpp copy = record;
    record.SubRecord(L"s").SetText(L"x", L"changed");
    record.Text(L"a") = L"changed";
    EXPECT_EQ(Written(copy), "{\"a\":\"2\",\"b\":\"3\",\"s\":{\"x\":\"y\"}}");
}

TEST(CCodeData, WritesItsExtDataAsItIsAtWritingTime) {
    CCodeData code;
    code.SetWindow(L"main");
    code.SetButton(L"update");
    code.SetType(L"click");
    code.ExtData().SetText(L"n", L"1");
    EXPECT_EQ(Written(code), "{\"button\":\"update\",\"ext_data\":{\"n\":\"1\"},\"type\":\"click\","
                             "\"window\":\"main\"}");
    // ExtData is read at writing time, not when it is set, so the second write shows n = 2.
    code.ExtData().SetText(L"n", L"2");
    EXPECT_NE(Written(code).find("\"ext_data\":{\"n\":\"2\"}"), std::string::npos);
}

TEST(CJsonCppReader, ReadsEachMemberAsText) {
    CJsonCppReader reader;
    // The stale member must be gone after the read, because ReadMembers replaces the map's
    // content.
    std::map<std::string, std::string> members{{"stale", "x"}};
    ASSERT_TRUE(reader.ReadMembers(R"({"n":null,"s":"音频","t":true,"f":false,"i":-42,
        "u":18446744073709551615,"r":0.1,"e":1e300,"a":[1],"o":{"x":1}})",
                                   members));
    // Numbers keep their written form, including -42 and the largest 64-bit unsigned value, except
    // 1e300, which comes back as 1e+300; arrays and objects become the marker texts
    // jcr_value_array and jcr_value_object, and null becomes the text null.
    const std::map<std::string, std::string> expected{{"n", "null"},
                                                      {"s", "音频"},
                                                      {"t", "true"},
                                                      {"f", "false"},
                                                      {"i", "-42"},
                                                      {"u", "18446744073709551615"},
                                                      {"r", "0.1"},
                                                      {"e", "1e+300"},
                                                      {"a", "jcr_value_array"},
                                                      {"o", "jcr_value_object"}};
    EXPECT_EQ(members, expected);
}

TEST(CJsonCppReader, RefusesWhatIsNotAWellFormedObject) {
    // 5000 nested arrays, refused together with non-objects, empty text, truncated text and a
    // missing colon.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    for (const std::string& json :
         {std::string("[1,2]"), std::string("\"text\""), std::string("12"), std::string("null"),
          std::string(""), std::string("{\"a\":"), std::string("{\"a\" 1}"), deep}) {
        CJsonCppReader reader;
        std::map<std::string, std::string> members{{"stale", "x"}};
        EXPECT_FALSE(reader.ReadMembers(json, members)) << json.substr(0, 20);
        // Each failure leaves the map empty.
        EXPECT_TRUE(members.empty());
        EXPECT_NE(std::wstring(reader.GetErrorText()).find(L"Error:json"), std::wstring::npos);
    }
    CJsonCppReader reader;
    std::map<std::string, std::string> members;
    // A well-formed array gets exactly this message.
    EXPECT_FALSE(reader.ReadMembers("[]", members));
    EXPECT_STREQ(reader.GetErrorText(), L"Error:json 不是对象");
}
