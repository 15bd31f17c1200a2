#pragma once
// What to insert at the selection start: silence of a typed length
// ("minutes:seconds.hundredths", mode 0) or an audio file (mode 1, the start).
// Typing a length, or stepping it a hundredth with Up and Down as the spin
// buttons do, chooses silence; choosing a file chooses the file.
// OK needs a readable length in either mode, else a toast says so and the
// dialog stays open. Ends with 1 (OK) or 0.
#include "app/optdlg/SDlgSourceChoice.h"

class SDlgInsertAudio : public SDlgSourceChoice {
public:
    explicit SDlgInsertAudio(IFileDialogs::Filters filters = {});
    double SilenceSeconds() const { return m_silenceSeconds; }

protected:
    void OnInitDialog() override;
    bool OnOk() override { return ValidateLength(); }

private:
    bool ValidateLength();
    void NormaliseTime();
    void StepTime(bool up);

    double m_silenceSeconds = 0;
    SEdit* m_timeEdit = nullptr;
};
