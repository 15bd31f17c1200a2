/*
 * Tests CRuntimeStack's frame formatting and stack capture. FormatFrame expands directives in a
 * format string from one SStackFrameInfo. CaptureHere walks the current stack starting at its
 * caller, and Format writes a list of frame addresses, ending at the first address that lies
 * outside every module.
 */
#include "online/crash/CRuntimeStack.h"

#include <gtest/gtest.h>

namespace {

SStackFrameInfo KnownFrame() {
    SStackFrameInfo frame;
    frame.file = "/src/track.cpp";
    frame.line = 42;
    frame.module = "tallowmere";
    frame.symbol = "Paint";
    frame.symbolDisplacement = 17;
    return frame;
}

struct DirectiveCase {
    const char* name;
    const char* format;
    bool known;
    const char* expected;
};

// Lets gtest print a case by its name in failure messages. The lambda below names each instance
// the same way.
void PrintTo(const DirectiveCase& c, std::ostream* out) {
    *out << c.name;
}

class CRuntimeStackDirective : public testing::TestWithParam<DirectiveCase> {};

TEST_P(CRuntimeStackDirective, WritesTheFrame) {
    const DirectiveCase& c = GetParam();
    SStackFrameInfo frame = c.known ? KnownFrame() : SStackFrameInfo{};
    EXPECT_EQ(CRuntimeStack::FormatFrame(c.format, frame), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CRuntimeStackDirective,
    testing::Values(DirectiveCase{"Known", "%f(%l) : %m at %s\n", true,
                                  "/src/track.cpp(42) : tallowmere at Paint()\n"},
                    DirectiveCase{"Unknown", "%f(%l) : %m at %s\n", false, " (0) : ?.? at ?()\n"},
                    DirectiveCase{"PercentAndDisplacements", "100%% %ld+%sd", true, "100% 0+17"},
                    DirectiveCase{"OtherDirectivesKept", "%x %q%", true, "%x %q%"},
                    DirectiveCase{"Repeated", "%s%s", true, "Paint()Paint()"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CRuntimeStack, DemangledNameKeepsItsParameterList) {
    SStackFrameInfo frame;
    frame.symbol = "audio::Mix(int, float)";
    // A symbol that already has a parameter list gets no extra "()".
    EXPECT_EQ(CRuntimeStack::FormatFrame("%s", frame), "audio::Mix(int, float)");
}

__attribute__((noinline)) std::string StackOfDistinctlyNamedCaller() {
    std::string text = CRuntimeStack::CaptureHere().GetText();
    // The existing comment covers the barrier. Kept out of line, so the function stays the first
    // frame above CaptureHere.
    asm volatile("" ::: "memory"); // keeps the call from becoming a tail call
    return text;
}

TEST(CRuntimeStack, CaptureNamesCallerFileAndModule) {
    std::string text = StackOfDistinctlyNamedCaller();
    size_t firstLineEnd = text.find('\n');
    ASSERT_NE(firstLineEnd, std::string::npos);
    std::string first = text.substr(0, firstLineEnd);
    EXPECT_NE(first.find("StackOfDistinctlyNamedCaller"), std::string::npos) << text;
    EXPECT_NE(first.find("CRuntimeStackTest.cpp("), std::string::npos) << text;
    EXPECT_NE(first.find(" : online_tests at "), std::string::npos) << text;
}

TEST(CRuntimeStack, CountLimitsTheFrames) {
    // A count of 2 gives two frame lines, each ending with a newline.
    std::string text = CRuntimeStack::CaptureHere(2).GetText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST(CRuntimeStack, WalkEndsAtAnAddressOutsideEveryModule) {
    const void* frames[] = {reinterpret_cast<const void*>(&KnownFrame),
                            reinterpret_cast<const void*>(uintptr_t{16}),
                            reinterpret_cast<const void*>(&KnownFrame)};
    // Address 16 lies in no module, so the walk stops there and only the first frame is written.
    // The third frame is never reached.
    std::string text = CRuntimeStack::Format(frames, 3, -1, "%m\n");
    EXPECT_EQ(text, "online_tests\n");
}

TEST(CRuntimeStack, NullPointersOrContextGiveNoText) {
    // Neither a null pointer nor an EXCEPTION_POINTERS left as default-made yields any text.
    EXPECT_EQ(CRuntimeStack(nullptr).GetText(), "");
    EXCEPTION_POINTERS pointers;
    EXPECT_EQ(CRuntimeStack(&pointers).GetText(), "");
}

} // namespace
