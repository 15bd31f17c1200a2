#include "app/FileDialogs.h"

#include "kit/KitDefs.h"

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

class SystemFileDialogs : public IFileDialogs {
public:
    std::vector<std::wstring> OpenFiles(const Filters& filters, bool many) override {
        QStringList names;
        for (const auto& filter : filters)
            names << FilterText(filter);
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setNameFilters(names);
        std::vector<std::wstring> files;
        if (dialog.exec() != QDialog::Accepted)
            return files;
        for (const QString& file : dialog.selectedFiles())
            files.push_back(FromQ(file));
        return files;
    }

    std::wstring PickFolder(const std::wstring& start) override {
        QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), QString(),
                                                           ExistingFolder(ToQ(start)));
        return FromQ(folder);
    }
};

IFileDialogs* g_testDialogs = nullptr;
} // namespace

IFileDialogs& FileDialogs() {
    static SystemFileDialogs system;
    return g_testDialogs ? *g_testDialogs : system;
}

void SetFileDialogsForTests(IFileDialogs* dialogs) {
    g_testDialogs = dialogs;
}
