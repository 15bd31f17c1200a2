#pragma once
// What the view programs share: generated tones, a window holding one audio
// track that answers its peak notice as the main window does, and an event spin.
#include "engine/EngineMessages.h"
#include "kit/SHostWnd.h"
#include "view/SCtrlTrack.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace benchview {

constexpr int kRate = 44100;

// Stereo tones under a slow swell, written a second at a time.
inline bool WriteTones(const std::filesystem::path& path, int seconds) {
    std::ofstream out(path, std::ios::binary);
    std::vector<std::int16_t> block(std::size_t{kRate} * 2);
    for (int s = 0; s < seconds && out; ++s)
        for (std::size_t i = 0; i < kRate; ++i) {
            const double t = s + double(i) / kRate;
            const double swell = 0.25 + 0.7 * std::pow(std::sin(M_PI * t / 12.0), 2);
            block[2 * i] = static_cast<std::int16_t>(std::sin(2 * M_PI * 220 * t) * swell * 32000);
            block[2 * i + 1] =
                static_cast<std::int16_t>(std::sin(2 * M_PI * 330 * t) * swell * 25600);
            if (i + 1 == kRate)
                out.write(reinterpret_cast<const char*>(block.data()),
                          static_cast<std::streamsize>(block.size() * 2));
        }
    return bool(out);
}

inline void Spin(int ms, const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Sends a finished peak file back to its own track, as the main window does.
class CTrackWindow : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg != UM_TRACK_NOTIFY)
            return SHostWnd::ProcessWindowMessage(msg, wParam, lParam, result);
        SCtrlTrack* track = Track();
        if (track && lParam == reinterpret_cast<LPARAM>(track)) {
            track->SSendMessage(msg, wParam, lParam);
            peaksReady = peaksReady || wParam == 0;
        }
        return true;
    }
    SCtrlTrack* Track() { return FindChildByName2<SCtrlTrack>(L"track"); }
    // Opens the working file in the track and waits for its peak file.
    bool Load(const std::filesystem::path& working) {
        CWaveDoc& doc = Track()->GetDoc();
        peaksReady = false;
        if (!doc.OpenPcm(working.wstring(), kRate, 2))
            return false;
        doc.BuildBlocks(true, float(Track()->GetClientRect().width()));
        Spin(600000, [this] { return peaksReady; });
        return peaksReady;
    }
    bool peaksReady = false;
};

} // namespace benchview
