#pragma once
// Qt's scale factor variables (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS), taken
// over by the kit: Qt would scale every window by a fraction on top of the
// kit's dp rules, and a window's edges would then fall between pixels. The
// kit folds the factors into each screen's DPI instead, and from there into
// its whole scale steps.
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <ostream>
#include <vector>

// The kit's scale step for a DPI percentage: the largest of 100, 125, ... 300
// not above it; 100 below 125.
int ScaleStep(int percent);

class SScaleFactors {
public:
    // Reads both variables and takes them out of the environment, before Qt's
    // application object reads them. A value that is no number, or not one
    // from kMinFactor to kMaxFactor, is ignored with one line on log, as Qt
    // ignores what it cannot read.
    static SScaleFactors TakeFromEnvironment(std::ostream& log);
    // Puts the variables back as the user set them, for the programs the
    // editor starts.
    void RestoreEnvironment() const;

    // The DPI the kit scales a screen's windows by: the screen's logical DPI
    // times the global factor and the screen's own (given by its name or by
    // its place in the screen list), held to what a DPI-change message carries.
    int Dpi(double logicalDpi, const QString& screenName, int screenIndex) const;
    // What Qt's own windows (file choosers, menus) must scale their fonts by to
    // match the kit's step: Qt already sizes point fonts by the logical DPI.
    double QtFontScale(double logicalDpi, const QString& screenName, int screenIndex) const;

    static constexpr double kMinFactor = 0.1;
    static constexpr double kMaxFactor = 10.0;
    static constexpr int kMaxDpi = 0xFFFF;

private:
    struct ScreenFactor {
        QString screen; // a name, or a place in the screen list
        double factor;
    };
    static std::optional<double> ReadFactor(QStringView text);
    void ReadScreenFactors(const QString& spec, std::ostream& log);

    double m_global = 1.0;
    std::vector<ScreenFactor> m_screens;
    std::optional<QByteArray> m_scaleText, m_screensText; // as the user set them
};
