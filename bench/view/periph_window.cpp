// A window of the periphery controls, saved as a picture: a round picture
// loaded in the background, a list with header, a rubber band and both scroll
// bars (its columns scrolled a little sideways), and the time spin control
// beside its edit.
//   periph_window OUTPUT.png      (run under Xvfb, or offscreen by default)
#include "kit/SApplication.h"
#include "kit/SHostWnd.h"
#include "kit/SResProvider.h"
#include "view/MySSpinButtonCtrl.h"
#include "view/SImageWndEx.h"
#include "view/SMCListViewEx.h"
#include "view/ViewControls.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

// The spin's two buttons split its 24 px height at 12 px, and its buddy attribute names the edit
// beside it; the list fills the right side with 20 px margins.
constexpr char kLayout[] =
    "<SOUI width=\"520\" height=\"300\"><root colorBkgnd=\"#FFFFFF\">"
    "<imgex name=\"img_head\" pos=\"20,20,140,140\" shape=\"circle\" filter=\"high\"/>"
    "<edit name=\"edit_spin\" pos=\"20,170,110,194\" text=\"00:59.99\"/>"
    "<spinButton1 name=\"spin\" pos=\"112,170,132,194\" buddy=\"edit_spin\">"
    "<imgbtn name=\"btn_up\" pos=\"0,0,-0,12\" colorBkgnd=\"#C8C8D0\"/>"
    "<imgbtn name=\"btn_down\" pos=\"0,12,-0,-0\" colorBkgnd=\"#A8A8B0\"/></spinButton1>"
    "<mclistviewex name=\"list\" pos=\"160,20,-20,-20\" colorBkgnd=\"#F7F7FA\" "
    "colorDropBk=\"#3070F060\" dropBkAlpha=\"255\">"
    "<header2 name=\"head\" colorBkgnd=\"#E0E0E8\"><items>"
    "<item width=\"80\">Track</item><item width=\"200\">Name</item>"
    "<item width=\"120\">Length</item></items></header2>"
    "<template itemHeight=\"24\"><text name=\"c0\"/><text name=\"c1\"/><text name=\"c2\"/>"
    "</template></mclistviewex></root></SOUI>";

class CRowsAdapter : public IMcAdapter {
public:
    // Twelve rows, numbered from 1 in the first two columns.
    int GetCount() const override { return 12; }
    void GetView(int index, SWindow* panel, pugi::xml_node) override {
        panel->FindChildByName(L"c0")->SetWindowText(std::to_wstring(index + 1));
        panel->FindChildByName(L"c1")->SetWindowText(L"Recording " + std::to_wstring(index + 1));
        // The length column repeats every ten rows: row 0 shows "00:30", row 9 "09:30" and row 10
        // "00:30" again.
        panel->FindChildByName(L"c2")->SetWindowText(L"0" + std::to_wstring(index % 10) + L":30");
    }
    SStringW GetColumnName(int column) const override { return L"c" + std::to_wstring(column); }
};

// Hands the picture's loaded message on, as a host of the image control must.
class CPeriphWindow : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    // The loaded message goes to DeliverImageLoaded, whose answer is kept in loaded, and is then
    // still passed to the base class so its own handling runs too.
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg == UM_IMAGE_LOADED)
            loaded = SImageWndEx::DeliverImageLoaded(*this, lParam);
        return SHostWnd::ProcessWindowMessage(msg, wParam, lParam, result);
    }
    // main waits up to 10 s for this, and the exit code depends on it.
    bool loaded = false;
};

// A 240 px square radial gradient, centred at (120, 90) with radius 160, saved as a PNG in the
// temp folder; main removes it after the grab.
QString WritePicture() {
    QImage picture(240, 240, QImage::Format_ARGB32);
    QPainter painter(&picture);
    QRadialGradient gradient(120, 90, 160);
    gradient.setColorAt(0, QColor(255, 208, 120));
    gradient.setColorAt(1, QColor(60, 90, 200));
    painter.fillRect(picture.rect(), gradient);
    // Painting is ended before the image is saved.
    painter.end();
    const QString path = QDir::temp().filePath("tme-periph-picture.png");
    picture.save(path);
    return path;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: periph_window OUTPUT.png\n");
        return 2;
    }
    // Offscreen is used only when neither a platform nor an X display is set, so under Xvfb the
    // real display draws the window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    SApplication app(argc, argv);
    SResProviderMemory resources;
    resources.Add(L"LAYOUT", L"periph", QByteArray(kLayout));
    app.AddResProvider(&resources);
    RegisterViewControls(app);
    app.RegisterWindowClass<MySSpinButtonCtrl>();
    CPeriphWindow window(L"LAYOUT:periph");
    if (window.Create() == 0)
        return 1;
    // Shown before anything is set or grabbed.
    window.ShowWindow(true);
    auto* list = window.FindChildByName2<SMCListViewEx>(L"list");
    list->SetAdapter(std::make_shared<CRowsAdapter>());
    list->SetSel(1);
    // Row 1 is selected and the columns are moved 30 px sideways, so the horizontal bar is away
    // from its start.
    list->SetHScrollPos(30);
    const QString picture = WritePicture();
    window.FindChildByName2<SImageWndEx>(L"img_head")
        ->LoadUrl(QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded).toStdWString());
    window.FindChildByName(L"btn_up")->FireCommand(); // 00:59.99 becomes 01:00.00
    // A band dragged from row 3 to row 6.
    const QRect row3 = list->GetItemRect(3);
    // A press on row 3 and a move to row 6, 120 px to the right, with no release, so the band is
    // still drawn when the window is grabbed.
    list->OnLButtonDown(row3.center());
    list->OnMouseMove(list->GetItemRect(6).center() + QPoint(120, 0));
    QElapsedTimer timer;
    timer.start();
    // Events are pumped until the picture is delivered or 10 s pass.
    while (!window.loaded && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool saved = window.Widget()->grab().save(QString::fromLocal8Bit(argv[1]));
    // The temporary picture is removed whether or not the save worked.
    QFile::remove(picture);
    // A timed-out load exits 1 even if the PNG was written.
    return saved && window.loaded ? 0 : 1;
}
