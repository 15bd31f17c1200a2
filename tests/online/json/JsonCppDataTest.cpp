/*
 * Checks how CJsonCppData writes its content: no content gives empty text, keyed members form one
 * object with its keys in sorted order, records appended without a key form a top-level array, and
 * mixing the two is refused. The last test has several threads write at once with the lock on,
 * then counts what arrived.
 */
#include "online/json/CJsonCppData.h"

#include <barrier>
#include <gtest/gtest.h>
#include <thread>

TEST(CJsonCppData, EmptyDataIsEmptyText) {
    CJsonCppData data;
    std::string text = "stale";
    // Success with empty output, and the stale text is overwritten.
    EXPECT_TRUE(data.ToString(text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(data.ToWString(), L"");
}

TEST(CJsonCppData, KeyedMembersMakeOneObject) {
    CJsonCppData data;
    data.SetText(L"name", L"音频");
    data.AppendKeyedRecord(L"files", {{L"n", L"a"}});
    data.AppendKeyedRecord(L"files", {{L"n", L"b"}});
    data.AppendKeyedText(L"tags", L"x");
    // SetKeyedRecord replaces the value, so the second id wins, while the Append calls build
    // arrays.
    data.SetKeyedRecord(L"user", {{L"id", L"7"}});
    data.SetKeyedRecord(L"user", {{L"id", L"8"}});
    EXPECT_EQ(data.ToWString(), L"{\"files\":[{\"n\":\"a\"},{\"n\":\"b\"}],\"name\":\"音频\","
                                L"\"tags\":[\"x\"],\"user\":{\"id\":\"8\"}}");
}

TEST(CJsonCppData, ListOfRecordsAloneIsAnArray) {
    CJsonCppData data;
    data.AppendRecord({{L"a", L"1"}});
    data.AppendRecord({});
    EXPECT_EQ(data.ToWString(), L"[{\"a\":\"1\"},{}]");
}

TEST(CJsonCppData, ListOfRecordsBesideKeyedMembersIsRefused) {
    CJsonCppData data;
    data.AppendRecord({{L"a", L"1"}});
    data.AppendKeyedText(L"tags", L"x");
    std::string text = "stale";
    // A refusal still clears the output.
    EXPECT_FALSE(data.ToString(text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(data.ToWString(), L"");
}

TEST(CJsonCppData, LockedDataTakesEveryAppendFromManyThreads) {
    constexpr int kThreads = 4, kEach = 500;
    CJsonCppData data;
    data.SetUseLock(true);
    // The barrier counts the main thread too, so its ToString runs while the writers start.
    std::barrier start(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) {
                data.AppendKeyedText(L"texts", std::to_wstring(t));
                data.AppendKeyedRecord(L"records", {{L"t", std::to_wstring(t)}});
                data.SetText(L"last" + std::to_wstring(t), std::to_wstring(i));
            }
        });
    start.arrive_and_wait();
    std::string midway;
    EXPECT_TRUE(data.ToString(midway)); // a reader beside the writers
    for (std::thread& thread : threads)
        thread.join();
    std::string text;
    ASSERT_TRUE(data.ToString(text));
    size_t texts = 0;
    // Each record holds one "t" key, so 4 threads times 500 records give 2000 matches; "texts"
    // does not match, because its quote does not follow the t.
    for (size_t at = text.find("\"t\":"); at != std::string::npos; at = text.find("\"t\":", at + 1))
        ++texts;
    EXPECT_EQ(texts, size_t(kThreads * kEach));
    // Each thread's last SetText writes i = 499.
    EXPECT_NE(text.find("\"last3\":\"499\""), std::string::npos);
}
