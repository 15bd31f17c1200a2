/*
 * Tests CDumpCatchNotifyEx, the registry that builds a crash report text from exception pointers
 * and passes it to each observer. CRecordingObserver logs its own address, the pointers and the
 * text into a shared vector, so the order of calls can be checked. OnException formats a header
 * and the context's frames, while NotifyObservers hands on a given text unchanged.
 */
#include "online/crash/CDumpCatchNotifyEx.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>

namespace {

struct SCall {
    const void* observer;
    EXCEPTION_POINTERS* pointers;
    std::string text;
};

class CRecordingObserver : public CDumpCatchObserverBase {
public:
    explicit CRecordingObserver(std::vector<SCall>& calls) : m_calls(calls) {}
    int OnDumpCatch(EXCEPTION_POINTERS* pointers, const char* text) override {
        m_calls.push_back({this, pointers, text});
        return 0;
    }

private:
    std::vector<SCall>& m_calls;
};

// Kept out of line, with an empty asm barrier, so that the function keeps its own symbol, which
// the report must name.
__attribute__((noinline)) void DistinctlyNamedFaultingFunction() {
    asm volatile("" ::: "memory");
}

TEST(CDumpCatchNotifyEx, NotifiesEachObserverOnceInOrderWithTheReportText) {
    std::vector<SCall> calls;
    CRecordingObserver first(calls);
    CRecordingObserver second(calls);
    CDumpCatchNotifyEx registry;
    registry.AddObserver(&first);
    registry.AddObserver(&second);
    registry.AddObserver(&first);
    // The second add of first and the null observer are ignored, so two calls follow, in the order
    // the observers were first added.
    registry.AddObserver(nullptr);

    const void* frames[] = {reinterpret_cast<const void*>(&DistinctlyNamedFaultingFunction)};
    CONTEXT context;
    context.Frames = frames;
    context.FrameCount = 1;
    EXCEPTION_RECORD record;
    EXCEPTION_POINTERS pointers{&record, &context};
    EXPECT_EQ(registry.OnException(&pointers), 1);

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].observer, &first);
    EXPECT_EQ(calls[1].observer, &second);
    EXPECT_EQ(calls[0].pointers, &pointers);
    EXPECT_EQ(calls[1].text, calls[0].text);
    // The report starts with a header and three two-digit fields plus three digits. One frame line
    // follows in "file(line) : module at symbol()" form, and three newlines end it.
    std::regex shape("UnhandledException：\\d{2}-\\d{2}-\\d{2}\\.\\d{3}\n"
                     "[^\n]*CDumpCatchNotifyExTest\\.cpp\\(\\d+\\) : online_tests at "
                     "[^\n]*DistinctlyNamedFaultingFunction\\(\\)\n\n\n");
    EXPECT_TRUE(std::regex_match(calls[0].text, shape)) << calls[0].text;
}

TEST(CDumpCatchNotifyEx, NullPointersGiveTheHeaderAlone) {
    std::vector<SCall> calls;
    CRecordingObserver observer(calls);
    CDumpCatchNotifyEx registry;
    registry.AddObserver(&observer);
    EXPECT_EQ(registry.NotifyObservers(nullptr, "as given"), 1);
    // Both calls return 1, though the observer returns 0.
    EXPECT_EQ(registry.OnException(nullptr), 1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "as given");
    // With null pointers, the header's first three fields are zeros and only the last three digits
    // vary, with no frame lines.
    EXPECT_TRUE(
        std::regex_match(calls[1].text, std::regex("UnhandledException：00-00-00\\.\\d{3}\n\n\n")))
        << calls[1].text;
}

} // namespace
