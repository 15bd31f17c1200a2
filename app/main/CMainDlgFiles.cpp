// Opening, dropping and exporting files in the main window.
#include "app/main/CMainDlg.h"

#include "app/FileDialogs.h"
#include "app/SDlgSave.h"
#include "app/main/CFileImportHelper.h"
#include "app/main/ExportNames.h"
#include "app/main/MainNotices.h"
#include "engine/codec/CTaskDecodeAudio.h"
#include "engine/codec/CTaskEncodeAudio.h"
#include "foundation/ProgramFolders.h"

// Drops are ignored while input is held. A reason toast and an import can both happen for one
// drop, because the helper may give back a reason together with a path.
void CMainDlg::OnFileDropped(const std::vector<SStringW>& files) {
    if (InputHeld())
        return;
    SStringW reason;
    const SStringW path = CFileImportHelper::Instance().CheckDroppedFiles(files, reason);
    if (!reason.empty())
        ShowMainToast(TrText(reason), L"", L"icon_tip");
    if (!path.empty())
        ImportFile(path);
}

bool CMainDlg::ConfirmCloseCurrent() {
    return AskMainQuestion(GetHwnd(),
                           L"Do you want to close the current audio and open a new file?");
}

void CMainDlg::OnOpenFile() {
    if (!CheckBeforeEdit())
        return;
    // The question is asked before the dialog and again once a file is chosen;
    // only the last answer resets, so a cancelled dialog keeps every edit.
    if (!m_history.GetCurrentPath().empty() && !ConfirmCloseCurrent())
        return;
    const std::vector<std::wstring> paths =
        FileDialogs().OpenFiles(CFileImportHelper::Instance().OpenFilters(), false);
    if (paths.empty())
        return;
    if (!m_history.GetCurrentPath().empty()) {
        if (!ConfirmCloseCurrent())
            return;
        // The export counter and the history are reset only after the second yes, just before the
        // new import is queued.
        m_exportCounter = 1;
        m_history.Reset();
    }
    ImportFile(paths.front());
}

// No guard is asked here: callers check first. The decode writes into a new .pcm in the temp
// folder, and the document changes only when the job's posted result is installed.
void CMainDlg::ImportFile(const SStringW& source) {
    SetProgressTip(TrText(L"Being imported..."));
    const SStringW working = GetTempDir() + NewTempName() + L".pcm";
    m_history.SubmitTask(
        false, std::make_shared<CTaskDecodeAudio>(GetHwnd(), source, working, TrackWidth()));
}

// Export is refused with a toast while the player is playing.
void CMainDlg::OnExport() {
    if (!m_doc)
        return;
    if (m_player.HasState(PLAYER_PLAYING)) {
        ShowStopPlaybackToast();
        return;
    }
    ExportAudio();
}

void CMainDlg::ExportAudio() {
    // The counter goes up before the dialog so that the proposed name carries the next number; a
    // cancel takes it back. Right after an import the counter is 1, so the first proposal ends in
    // _2.
    ++m_exportCounter;
    SDlgSave dlg(m_allTime ? m_allTime->GetWindowText() : SStringW(), ProposeExportName());
    if (dlg.DoModal(GetHwnd()) == 0) {
        --m_exportCounter;
        return;
    }
    SubmitExport(dlg.Folder(), dlg.Name(), dlg.Format(), dlg.Quality());
}

SStringW CMainDlg::ProposeExportName() const {
    return ::ProposeExportName(m_history.GetImportedFile().sourcePath, m_exportCounter);
}

bool CMainDlg::SubmitExport(const SStringW& folder, const SStringW& name, const SStringW& format,
                            int quality) {
    std::wstring output;
    // A missing document and an output path that cannot be built are both reported as a failed
    // export.
    if (!m_doc || !BuildExportPath(folder, name, format, output)) {
        ShowExportFailed(GetHwnd());
        return false;
    }
    SetProgressTip(TrText(L"Being exported..."));
    auto job = std::make_shared<CTaskEncodeAudio>(
        GetHwnd(), m_history.GetImportedFile(), m_doc->File().GetPath(), output,
        ExportFormatId(format), quality, m_doc->File().Hold());
    // Queuing an export discards the redo steps.
    m_history.TruncateRedo();
    m_history.SubmitTask(false, std::move(job));
    return true;
}
