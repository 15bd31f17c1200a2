// Qt's scale factor variables, taken over by the kit: a value Qt could not
// use, or one that would scale windows into nonsense, is ignored with one line;
// a usable one becomes part of the screen's DPI, so the kit's whole scale
// steps apply, and the variables go back for the programs the editor starts.
#include "foundation/ScopedEnvironment.h"
#include "kit/SScaleFactors.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>

namespace {
// The kit's scale in percent for a 96-DPI screen.
int KitScale(const SScaleFactors& factors, const QString& screen = QString(), int index = 0) {
    return ScaleStep(factors.Dpi(96, screen, index) * 100 / 96);
}

int Lines(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

class ScaleFactors : public ::testing::Test {
protected:
    // Takes the variables over as the application object does; the log is kept.
    SScaleFactors Take(const char* scale, const char* screens = nullptr) {
        for (auto [name, value] :
             {std::pair{"QT_SCALE_FACTOR", scale}, std::pair{"QT_SCREEN_SCALE_FACTORS", screens}}) {
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
        log.str("");
        SScaleFactors factors = SScaleFactors::TakeFromEnvironment(log);
        EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) << "Qt would still read it";
        EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"));
        return factors;
    }

    ScopedEnvironment env{"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"};
    std::ostringstream log;
};

TEST_F(ScaleFactors, AGlobalFactorQtCannotUseIsIgnoredWithOneLine) {
    const struct {
        const char* value;
        int scale;
        bool ignored;
    } cases[] = {
        {"inf", 100, true},    {"-inf", 100, true}, {"nan", 100, true},  {"1e300", 100, true},
        {"1e-300", 100, true}, {"0", 100, true},    {"-1", 100, true},   {"abc", 100, true},
        {"1.5abc", 100, true}, {"11", 100, true},   {"", 100, false},    {"1", 100, false},
        {"1.2", 100, false},   {"1.3", 125, false}, {"1.5", 150, false}, {"2", 200, false},
        {"10", 300, false},    {"0.5", 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const SScaleFactors factors = Take(c.value);
        EXPECT_EQ(KitScale(factors), c.scale);
        EXPECT_EQ(Lines(log.str()), c.ignored ? 1 : 0) << log.str();
        if (c.ignored) {
            EXPECT_NE(log.str().find(c.value), std::string::npos) << log.str();
        }
        factors.RestoreEnvironment();
        EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray(c.value)) << "the user's value goes back";
    }
}

TEST_F(ScaleFactors, ScreenFactorsApplyByPlaceOrNameOnTopOfTheGlobalOne) {
    const struct {
        const char* global;
        const char* screens;
        int first, second, named; // screens 0 and 1, and "HDMI-1" at place 2
        int ignored;
    } cases[] = {
        {nullptr, "2", 200, 100, 100, 0},
        {nullptr, "1;1.5", 100, 150, 100, 0},
        {nullptr, "HDMI-1=1.5", 100, 100, 150, 0},
        {nullptr, "abc;1.5;HDMI-1=inf", 100, 150, 100, 2},
        {nullptr, "0;nan;HDMI-1=-2", 100, 100, 100, 3},
        {nullptr, "1e300;;", 100, 100, 100, 1},
        {"1.5", "1;2", 150, 300, 150, 0},
        {"inf", "2", 200, 100, 100, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screens);
        const SScaleFactors factors = Take(c.global, c.screens);
        EXPECT_EQ(KitScale(factors, "DP-1", 0), c.first);
        EXPECT_EQ(KitScale(factors, "DP-2", 1), c.second);
        EXPECT_EQ(KitScale(factors, "HDMI-1", 2), c.named);
        EXPECT_EQ(Lines(log.str()), c.ignored) << log.str();
        factors.RestoreEnvironment();
        EXPECT_EQ(qgetenv("QT_SCREEN_SCALE_FACTORS"), QByteArray(c.screens));
    }
}

TEST_F(ScaleFactors, TheDpiStaysWithinWhatADpiChangeMessageCarries) {
    const SScaleFactors factors = Take("10", "10");
    for (double logical : {96.0, 1e6, 1e300, -5.0, 0.0}) {
        SCOPED_TRACE(logical);
        const int dpi = factors.Dpi(logical, QString(), 0);
        EXPECT_GE(dpi, 1);
        EXPECT_LE(dpi, SScaleFactors::kMaxDpi);
    }
    EXPECT_EQ(factors.Dpi(std::numeric_limits<double>::quiet_NaN(), QString(), 0), 96);
}

TEST_F(ScaleFactors, QtsOwnWindowsTakeTheKitsStepThroughTheirFont) {
    EXPECT_DOUBLE_EQ(Take(nullptr).QtFontScale(96, QString(), 0), 1.0);
    EXPECT_DOUBLE_EQ(Take("1.5").QtFontScale(96, QString(), 0), 1.5);
    EXPECT_DOUBLE_EQ(Take("1.3").QtFontScale(96, QString(), 0), 1.25) << "snapped as the kit is";
    EXPECT_DOUBLE_EQ(Take("1.2").QtFontScale(96, QString(), 0), 1.0);
    // A screen of 144 DPI already gives Qt's fonts 150 %.
    EXPECT_DOUBLE_EQ(Take(nullptr).QtFontScale(144, QString(), 0), 1.0);
    EXPECT_DOUBLE_EQ(Take("abc").QtFontScale(0, QString(), 0), 1.0);
}
} // namespace
