#pragma once
// The main window's controller: owns the player, the undo history (which is
// also the main job pool) and the noise action, turns control events into
// commands, and installs the results the engine posts back.
#include "app/main/CDropTarget.h"
#include "app/main/SViewMain.h"
#include "engine/actions/CActionHistory.h"
#include "engine/effects/CActionNoiseReduction.h"
#include "engine/player/CMgrPlayer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

class CCoverKeyFilter;
class CStateMessage;

class CMainDlg : public SViewMain, public IFileDropHandler {
public:
    // Minimum free space (GiB) on the temp folder's volume for an edit or open.
    static constexpr double kMinFreeGiB = 1.0;
    // Posted from any thread: a second start asks to bring this window forward,
    // with the dialogs open over it on top and the topmost one active.
    static constexpr UINT UM_RAISE_MAIN = WM_USER + 1760;

    CMainDlg();
    // Destroys the window first, so no control outlives the player and history.
    ~CMainDlg() override;

    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnFireEvent(EventArgs& evt) override;

    // Whether an edit, open, undo, redo or reset may start now; says why not.
    bool CheckBeforeEdit();
    LRESULT OnTaskResult(int kind, LPARAM record);
    void OnFileDropped(const std::vector<SStringW>& files) override;

    void OnOpenFile();
    void ImportFile(const SStringW& source);
    void OnExport();
    // The export dialog, then the export job.
    void ExportAudio();
    // Queues the export of the current audio as folder/name.format; false
    // (reported) when the name would leave the folder.
    bool SubmitExport(const SStringW& folder, const SStringW& name, const SStringW& format,
                      int quality);
    // "<title of the imported file>_<counter>".
    SStringW ProposeExportName() const;
    int GetExportCounter() const { return m_exportCounter; }

    void OnCut();
    void OnUndo();
    void OnRedo();
    void OnSelectAll();

    // The commands with an option dialog (CMainDlgEffects.cpp, CMainDlgNoise.cpp).
    void OnInsertAudio();
    void OnMix();
    void OnChangeVolume();
    void OnChangeSpeed();
    void OnChangeTempo();
    void OnChangePitch();
    void OnVoiceRemoval();
    void OnNoiseReduction();
    // What ShowNoiseDialog asks for.
    static constexpr int kNoiseCapture = 0;
    static constexpr int kNoiseReduce = 1;
    static constexpr int kNoiseCancelled = 255;
    // The noise dialog over the kept noise settings, which it resets to their
    // defaults (keeping the profile and its range) and fills; it leaves the
    // profile alone, which only a capture that succeeds replaces.
    int ShowNoiseDialog();
    // The clip, trim, fade, silence and clear commands (CMainDlgClip.cpp,
    // CMainDlgEdit.cpp).
    void OnCopy();
    void OnPaste();
    // The paste key under the progress cover: only says when nothing was copied.
    void OnPasteUnderCover();
    void OnCutOut();
    void OnFadeIn();
    void OnFadeOut();
    void OnRemoveSilence();
    // Stops every job and the playback, empties the history, and once the
    // stopped jobs have ended empties the temp folder, the copied clip
    // included; nothing a stopped job posted is installed afterwards.
    void OnClear();

    // The progress window's Cancel: stops every job of the main pool, without waiting.
    void OnProgressCancel();

    CMgrPlayer& Player() { return m_player; }
    CActionHistory& History() { return m_history; }
    CWaveDoc* Document() const { return m_doc; }

    // The free-space query of the edit guard; null puts the real one back.
    static void SetFreeSpaceForTests(std::function<double()> query);
    // Closing gives a job that does not stop (blocked in a system call) grace,
    // then ends the process through endProcess; empty puts back the real end.
    static void SetShutdownForTests(std::chrono::milliseconds grace,
                                    std::function<void(int)> endProcess);

private:
    void OnInitDialog();
    void OnSize(WPARAM kind);
    void OnClose();
    void OnTrackNotify(WPARAM code, LPARAM control);
    // Installs the results of jobs that have ended but whose messages are still
    // queued, so that a command never works on the document before them.
    void TakeEndedJobsResults();

    // Playback, selection and time fields (CMainDlgPlay.cpp).
    void OnPlay();
    void OnStop();
    // UM_PLAY_POSITION: the cursor follows; a playback that ended by itself is
    // stopped, so that it lets go of its file and the device.
    void OnPlayPosition();
    void OnSkip(bool forward);
    void OnSliderPos(int value);
    void OnSelectionTimeSpin(const SStringW& name);
    void OnSelectionTimeEdited(EventRENotify& evt);
    void Zoom(int notches);
    // The selection with start <= end, written back to the document.
    std::pair<std::uint64_t, std::uint64_t> OrderSelection();
    // The frames a command works on: the ordered selection, its end held at
    // the last frame (the selection itself keeps the end the user made).
    std::pair<std::uint64_t, std::uint64_t> ActionRange();
    void RefreshSelection();
    bool IsDocumentShown() const;
    // Keys and drops wait while the progress cover is up, and before a queued
    // job's first progress puts it up.
    bool InputHeld() const;

    // Results (CMainDlgResults.cpp).
    void OnImportResult(CStateMessage& record);
    void OnExportResult(const CStateMessage& record);
    void InstallEdit(CStateMessage* record);
    void RebuildPeaks();
    int TrackWidth() const;

    // Effects: runs an action through a CTaskEffect (CMainDlgEdit.cpp). A
    // capture writes no audio: it gets no result path and keeps the redo steps.
    void RunEffect(std::shared_ptr<IAction> action, bool runNow, bool capture = false);
    bool ConfirmCloseCurrent();

    // The clear command's fence.
    // Drops UM_PROGRESS and UM_TASK_RESULT posted before the last clear, with
    // their records; true when msg was such a message or the clear's fence.
    bool DropStaleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    static constexpr UINT UM_CLEAR_FENCE = WM_USER + 1761;
    int m_pendingClears = 0; // fences posted and not yet reached

    int m_initialised = 0;
    CMgrPlayer m_player;
    CActionHistory m_history;
    std::shared_ptr<CActionNoiseReduction> m_noise = std::make_shared<CActionNoiseReduction>();
    CWaveDoc* m_doc = nullptr;
    SStringW m_copyPath;
    int m_exportCounter = 1;
    std::unique_ptr<CDropTarget> m_dropTarget;
    std::unique_ptr<CCoverKeyFilter> m_keyFilter;
    // The last edit submitted and whether the user cancelled it, to tell a
    // failure from a cancel when it ends without a result.
    std::shared_ptr<IAction> m_lastEdit;
    bool m_editCancelled = false;

    // Checks of the edit commands; each but HasDocument says why it refuses
    // (CMainDlgEdit.cpp).
    bool HasDocument() const;
    bool CheckSelection();
    bool CheckClip(); // the copied clip exists (CMainDlgClip.cpp)
    // A document, the edit guard and a selection, in that order.
    bool CanEditSelection();
    bool CheckChosenFile(const std::wstring& path);
    // Whether the temp folder's volume can take needed bytes more.
    bool CheckFreeBytes(std::uint64_t needed);
    // Why the last edit ended without a result, unless the user cancelled it.
    void ReportEmptyEdit();
    // The last edit captures a noise profile, and whether one arrived.
    bool m_lastEditCaptures = false;
    bool m_profileTaken = false;
};
