// Shows an audio track in a real window: a generated 60 s stereo working file
// with a selection and the play cursor, then saves a picture of the window.
//   track_window OUT.png [SCALE_PERCENT]
// Run it under X11 or Xvfb (xvfb-run -a build/rel/bench/track_window out.png 150).
#include "TrackWindow.h"
#include "kit/SApplication.h"
#include "kit/SResProvider.h"
#include "view/ViewControls.h"

#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace benchview;

namespace {

// Served from memory as LAYOUT:track, the resource name the window is created from; the control
// inside is named track.
constexpr char kLayout[] =
    "<SOUI width=\"900\" height=\"260\" colorBkgnd=\"#F4F5F7\">"
    "<root padding=\"16,16,16,16\">"
    "<audioTrack name=\"track\" pos=\"0,0,-0,-0\" colorBkgnd=\"#FFFFFF\" colorText=\"#6B7280\""
    " font=\"size:11\"/>"
    "</root></SOUI>";

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: track_window OUT.png [SCALE_PERCENT]\n");
        return 2;
    }
    // Without a second argument the scale is 100; atoi gives 0 for text that is not a number.
    const int scale = argc > 2 ? std::atoi(argv[2]) : 100;
    SApplication app(argc, argv);
    SResProviderMemory resources;
    resources.Add(L"LAYOUT", L"track", QByteArray(kLayout));
    app.AddResProvider(&resources);
    RegisterViewControls(app);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tme-track-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path working = folder / "work.pcm";
    if (!WriteTones(working, 60))
        return 1;

    // A failed Create or Load leaves it at 1.
    int rc = 1;
    {
        // The block ends before the folder is removed, so the window is destroyed first.
        CTrackWindow window(L"LAYOUT:track");
        if (window.Create() != 0) {
            window.SetScale(scale);
            window.ShowWindow(true);
            SCtrlTrack* track = window.Track();
            CWaveDoc& doc = track->GetDoc();
            if (window.Load(working)) {
                // Both ends and the cursor are multiples of kRate: the selection spans 18 to 31 of
                // them and the cursor sits at 24, inside it.
                doc.SetSelection(std::int64_t{kRate} * 18, std::int64_t{kRate} * 31);
                track->SetPlayPos(kRate * 24);
                // The predicate always returns false, so nothing ends the spin early before the
                // grab.
                Spin(300, [] { return false; });
                rc = window.Widget()->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
            } else {
                std::fprintf(stderr, "the peak file of the generated audio was not built\n");
            }
            doc.File().StartExtract(L"");
        }
    }
    // This overload reports a failed removal here instead of throwing, and rc is left as it is.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return rc;
}
