// Shows the real main window and saves pictures of its two pages: the start
// page, then the editing page on a generated 60 s stereo file with a selection
// and the play cursor. The program data goes to a folder of its own.
//   main_window START.png EDIT.png
// Run it under X11 or Xvfb (xvfb-run -a build/rel/bench/main_window a.png b.png).
#include "ToneWav.h"
#include "app/main/CMainDlg.h"
#include "app/main/ProgramUi.h"
#include "app/main/StartUp.h"
#include "kit/SApplication.h"
#include "view/SCtrlTrack.h"

#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace benchview;
namespace fs = std::filesystem;

namespace {
bool Save(QWidget* widget, const char* path) {
    Spin(400, [] { return false; });
    return widget->grab().save(QString::fromLocal8Bit(path));
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: main_window START.png EDIT.png\n");
        return 2;
    }
    const fs::path folder =
        fs::temp_directory_path() / ("tme-main-window-" + std::to_string(getpid()));
    fs::create_directories(folder / "TallowmereAudioEditor" / "temp");
    std::ofstream(folder / "TallowmereAudioEditor" / "config.ini") << "\xff\xfe";
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    const fs::path wav = folder / "Tones.wav";
    if (!WriteToneWav(wav, folder / "tones.pcm", 60))
        return 1;

    int rc = 1;
    SApplication app(argc, argv);
    {
        CProgramUi ui(app);
        EmptyTempFolder();
        CMainDlg main;
        if (main.Create()) {
            main.CenterWindow();
            main.ShowWindow(true);
            const bool start = Save(main.Widget(), argv[1]);
            main.ImportFile(wav.wstring());
            CWaveDoc* doc = main.Document();
            Spin(60000,
                 [&] { return !doc->File().GetPath().empty() && !doc->File().IsBuilding(); });
            doc->SetSelection(std::int64_t{kRate} * 18, std::int64_t{kRate} * 31);
            main.SendMessage(UM_TRACK_NOTIFY, 1, 1);
            main.Player().SetIdlePosition(std::uint64_t{kRate} * 24);
            main.SendMessage(UM_PLAY_POSITION, 0, 0);
            rc = start && Save(main.Widget(), argv[2]) ? 0 : 1;
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return rc;
}
