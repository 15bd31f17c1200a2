#include "app/FileDialogs.h"

#include "kit/KitDefs.h"
#include "kit/SHostWnd.h"
#include "kit/program/CDlgStack.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {
// "Audio (*.mp3 *.wav)": Qt separates the patterns with spaces.
QString FilterText(const std::pair<std::wstring, std::wstring>& filter) {
    QString patterns = ToQ(filter.second);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return ToQ(filter.first) + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
}

// The folder itself, else its nearest existing parent: the export folder is
// often not made yet.
QString ExistingFolder(const QString& folder) {
    QString path = QDir::cleanPath(folder);
    while (!path.isEmpty() && !QFileInfo(path).isDir() && path != QDir::rootPath())
        path = QFileInfo(path).path();
    return path;
}

// The window a dialog opens over: the topmost open dialog, else the main
// window. The active window is no guide: a window manager may not have
// activated the clicked window yet, and a dialog without owner goes wherever
// the manager puts new windows.
QWidget* DialogOwner() {
    SHostWnd* host = SHostWnd::FromHwnd(CDlgStack::Instance()->GetOwnerWindow());
    if (!host || !host->Widget())
        return QApplication::activeWindow();
    // Qt centres the chooser on the place it holds for its owner.
    host->SyncPlaceWithServer();
    return host->Widget();
}

class SystemFileDialogs : public IFileDialogs {
public:
    std::vector<std::wstring> OpenFiles(const Filters& filters, bool many) override {
        QStringList names;
        for (const auto& filter : filters)
            names << FilterText(filter);
        QFileDialog dialog(DialogOwner());
        dialog.setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setNameFilters(names);
        // Where the last file came from, not the folder the editor was started in.
        dialog.setDirectory(m_lastFolder.isEmpty() ? QDir::homePath()
                                                   : ExistingFolder(m_lastFolder));
        std::vector<std::wstring> files;
        if (dialog.exec() != QDialog::Accepted)
            return files;
        const QStringList chosen = dialog.selectedFiles();
        for (const QString& file : chosen)
            files.push_back(FromQ(file));
        if (!chosen.isEmpty())
            m_lastFolder = QFileInfo(chosen.front()).path();
        return files;
    }

    std::wstring PickFolder(const std::wstring& start) override {
        QString folder =
            QFileDialog::getExistingDirectory(DialogOwner(), QString(), ExistingFolder(ToQ(start)));
        return FromQ(folder);
    }

private:
    QString m_lastFolder;
};

IFileDialogs* g_testDialogs = nullptr;
} // namespace

std::unique_ptr<IFileDialogs> MakeSystemFileDialogs() {
    return std::make_unique<SystemFileDialogs>();
}

IFileDialogs& FileDialogs() {
    static const std::unique_ptr<IFileDialogs> system = MakeSystemFileDialogs();
    return g_testDialogs ? *g_testDialogs : *system;
}

void SetFileDialogsForTests(IFileDialogs* dialogs) {
    g_testDialogs = dialogs;
}
