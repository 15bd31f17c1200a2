// sysbox TITLE TEXT: shows one plain message box with an OK button and exits 0
// when it is closed; 2 for a wrong argument count.
#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace {

constexpr int kUsageError = 2;

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return kUsageError;
    const QString title = QString::fromUtf8(argv[1]);
    const QString text = QString::fromUtf8(argv[2]);
    // Qt reads options such as "-platform" from the arguments it is given: the
    // texts are not for it, so it sees the program's name alone.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    return 0;
}
