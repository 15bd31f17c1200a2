/*
 * Takes Qt's two scale variables out of the environment and keeps both their raw text, for
 * RestoreEnvironment, and their parsed factors. TakeFromEnvironment has to run before Qt reads the
 * environment. It parses the global factor and the per-screen list, and logs each value it drops.
 * Dpi multiplies a screen's logical DPI by the global factor and by at most one screen factor.
 * QtFontScale turns that DPI into the ratio between the kit's whole step and the scale Qt already
 * applies.
 */
#include "kit/SScaleFactors.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {
constexpr char kScaleVar[] = "QT_SCALE_FACTOR";
constexpr char kScreensVar[] = "QT_SCREEN_SCALE_FACTORS";
constexpr double kBaseDpi = 96.0;

// nullopt only when the variable is unset. A variable that is set but empty gives an empty array,
// which RestoreEnvironment puts back as set.
std::optional<QByteArray> Take(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    QByteArray value = qgetenv(name);
    qunsetenv(name);
    return value;
}

// An unset variable stays unset; nothing is ever removed here.
void Put(const char* name, const std::optional<QByteArray>& value) {
    if (value)
        qputenv(name, *value);
}

void ReportIgnored(std::ostream& log, const char* name, QStringView value) {
    log << name << ": \"" << value.toString().toStdString()
        << "\" is ignored: a scale factor is a number from " << SScaleFactors::kMinFactor << " to "
        << SScaleFactors::kMaxFactor << '\n';
}
} // namespace

int ScaleStep(int percent) {
    // Rounds down to a multiple of 25: 140 gives 125, 199 gives 175 and 400 gives 300. Anything
    // under 125, negatives included, gives 100.
    if (percent < 125)
        return 100;
    return std::min(300, percent / 25 * 25);
}

std::optional<double> SScaleFactors::ReadFactor(QStringView text) {
    bool read = false;
    const double factor = text.toDouble(&read);
    // NaN fails both comparisons.
    if (!read || !(factor >= kMinFactor && factor <= kMaxFactor))
        return std::nullopt;
    return factor;
}

SScaleFactors SScaleFactors::TakeFromEnvironment(std::ostream& log) {
    SScaleFactors factors;
    factors.m_scaleText = Take(kScaleVar);
    factors.m_screensText = Take(kScreensVar);
    // An empty value is neither parsed nor reported, but its text is still kept for restoring.
    if (factors.m_scaleText && !factors.m_scaleText->isEmpty()) {
        const QString text = QString::fromLocal8Bit(*factors.m_scaleText);
        if (const std::optional<double> factor = ReadFactor(text))
            factors.m_global = *factor;
        else
            ReportIgnored(log, kScaleVar, text);
    }
    if (factors.m_screensText && !factors.m_screensText->isEmpty())
        factors.ReadScreenFactors(QString::fromLocal8Bit(*factors.m_screensText), log);
    return factors;
}

// "1;1.5" gives the screens in their order, "HDMI-1=1.5;DP-2=2" by name, as Qt reads it.
void SScaleFactors::ReadScreenFactors(const QString& spec, std::ostream& log) {
    const QStringList entries = spec.split(QLatin1Char(';'));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString& entry = entries[i];
        // Splitting at the last '=' lets a screen name itself contain '='.
        const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
        // An entry without '=' is keyed by its place in the list, empty entries counted: "1;;2"
        // gives screens "0" and "2".
        const QString screen = equals < 0 ? QString::number(i) : entry.left(equals);
        const QStringView value =
            equals < 0 ? QStringView(entry) : QStringView(entry).mid(equals + 1);
        if (const std::optional<double> factor = ReadFactor(value))
            m_screens.push_back({screen, *factor});
        else if (!entry.isEmpty())
            ReportIgnored(log, kScreensVar, entry);
    }
}

void SScaleFactors::RestoreEnvironment() const {
    Put(kScaleVar, m_scaleText);
    Put(kScreensVar, m_screensText);
}

int SScaleFactors::Dpi(double logicalDpi, const QString& screenName, int screenIndex) const {
    double factor = m_global;
    const QString place = QString::number(screenIndex);
    // Only the first entry with a given key counts. An entry for the screen's name wins over one
    // for its place.
    const auto byName = std::find_if(m_screens.begin(), m_screens.end(),
                                     [&](const ScreenFactor& s) { return s.screen == screenName; });
    const auto byPlace = std::find_if(m_screens.begin(), m_screens.end(),
                                      [&](const ScreenFactor& s) { return s.screen == place; });
    if (byName != m_screens.end())
        factor *= byName->factor;
    else if (byPlace != m_screens.end())
        factor *= byPlace->factor;
    // Example: global 1.5 and "DP-2=2" on screen DP-2 at 96 dpi give 96 × 1.5 × 2 = 288.
    const double dpi = logicalDpi * factor;
    // Both factors are bounded, so this fails only for a non-finite logicalDpi.
    if (!std::isfinite(dpi))
        return int(kBaseDpi);
    // Clamping to 1..kMaxDpi before truncation keeps the int conversion in range.
    return int(std::clamp(dpi, 1.0, double(kMaxDpi)));
}

double SScaleFactors::QtFontScale(double logicalDpi, const QString& screenName,
                                  int screenIndex) const {
    // Guards the division below, which would otherwise give infinity or a negative scale.
    if (!std::isfinite(logicalDpi) || logicalDpi <= 0)
        return 1.0;
    // Example: 110 dpi with no factors is 114 percent, step 100. Qt already scales by 110 × 100 /
    // 96 ≈ 114.6, so fonts scale by 100 / 114.6 ≈ 0.87. At 120 dpi both sides are 125 and the
    // result is 1.0.
    const int step = ScaleStep(Dpi(logicalDpi, screenName, screenIndex) * 100 / int(kBaseDpi));
    return step / (logicalDpi * 100 / kBaseDpi);
}
