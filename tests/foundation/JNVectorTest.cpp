/*
 * Tests a keyed vector that keeps its values in positions while answering lookups by key. Set,
 * Erase, EraseAt, Get, IndexOf and Keys are checked against one another on the same three-entry
 * fixture.
 */
#include "foundation/JNVector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The keys go in out of alphabetical order, so positions 0, 1 and 2 hold 10, 11 and 12 under "c",
// "a" and "b".
JNVector<std::string, int> ThreeEntries() {
    JNVector<std::string, int> v;
    v.Set("c", 10);
    v.Set("a", 11);
    v.Set("b", 12);
    return v;
}

} // namespace

TEST(JNVector, SetAppendsNewKeysAndReplacesHeldOnesInPlace) {
    auto v = ThreeEntries();
    // Replacing "a" keeps the count at 3 and its position at 1. Keys() still comes back as a, b,
    // c, which is not the insertion order c, a, b.
    v.Set("a", 99);
    ASSERT_EQ(v.Count(), 3);
    EXPECT_EQ(v.At(1), 99);
    EXPECT_EQ(v.IndexOf("a"), 1);
    EXPECT_EQ(v.Keys(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(JNVector, EraseReindexesEntriesBehind) {
    struct Case {
        const char* what;
        int eraseAt;
        const char* eraseKey;
        std::vector<int> values;
        int indexOfB; // -1 when erased
    };
    // Erasing index 0 moves "b" from position 2 to 1. An index of 3 or -1, or an absent key,
    // leaves all three entries in place.
    const Case cases[] = {
        {"middle by index", 1, nullptr, {10, 12}, 1},
        {"first by index", 0, nullptr, {11, 12}, 1},
        {"last by key", -1, "b", {10, 11}, -1},
        {"beyond the end", 3, nullptr, {10, 11, 12}, 2},
        {"negative index", -1, nullptr, {10, 11, 12}, 2},
        {"absent key", -1, "zz", {10, 11, 12}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = ThreeEntries();
        if (c.eraseKey)
            v.Erase(c.eraseKey);
        else
            v.EraseAt(c.eraseAt);
        ASSERT_EQ(v.Count(), static_cast<int>(c.values.size()));
        for (int i = 0; i < v.Count(); ++i)
            EXPECT_EQ(v.At(i), c.values[i]);
        EXPECT_EQ(v.IndexOf("b"), c.indexOfB);
        // Every key left must reach through IndexOf the same value that Get returns, which shows
        // the key positions were renumbered after the erase.
        for (const std::string& key : v.Keys()) {
            int value = 0;
            ASSERT_TRUE(v.Get(key, value));
            EXPECT_EQ(value, v.At(v.IndexOf(key))) << key;
        }
    }
}

TEST(JNVector, GetOfAbsentKeyFailsWithoutTouchingTheOutput) {
    auto v = ThreeEntries();
    // The -5 sentinel shows that a failed Get leaves the output alone.
    int value = -5;
    EXPECT_FALSE(v.Get("nope", value));
    EXPECT_EQ(value, -5);
    EXPECT_EQ(v.IndexOf("nope"), -1);
}
