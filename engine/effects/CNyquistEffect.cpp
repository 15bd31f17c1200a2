/*
 * Glue between the voice-removal job and the Nyquist interpreter. BuildProgram supplies the
 * program text. Attach registers this object's static callbacks with the bridge, using this as the
 * user pointer. During evaluation GetSamples feeds the selection from the float input file, and
 * PutSamples appends the one-channel result to the output file. Meanwhile OnOsPoll turns the
 * cancel flag and the stop, break and continue requests into bridge calls, and OnOutputChar
 * collects the interpreter's text. Finish must follow each run to close both files and report
 * write failures.
 */
#include "engine/effects/CNyquistEffect.h"

#include "engine/EngineMessages.h"

#include <algorithm>
#include <locale>
#include <sstream>

namespace {

// Sets what the voice-removal script expects of its surroundings.
const char* const kProgramPrefix = R"LISP((snd-set-latency 0.1)
(setf s 0.25)
(putprop '*selection* nil 'low-hz)
(putprop '*selection* nil 'center-hz)
(putprop '*selection* nil 'high-hz)
(putprop '*selection* nil 'bandwidth)
(setf *tracenable* nil)
(setf action 0)
(setf band-choice 0)
)LISP";

// Removes what is equally loud in both channels: left minus right, optionally keeping the
// right channel inside (band choice 2) or outside (band choice 1) a frequency band.
const char* const kVoiceRemoval = R"LISP(
(defun vr-help ()
  (let ((text (format nil "Voice removal subtracts the right channel from the left, so that sound panned to the centre cancels.~%Band choice 1 keeps the sound outside the band, 2 inside it.~%")))
    (format t "~A" text)
    text))

(defun vr-check-stereo ()
  (if (soundp *track*)
      (throw 'vr-error (format nil "Error.~%Voice removal needs a stereo track.~%"))))

(defun vr-check-range ()
  (let ((top (- (/ *sound-srate* 2.0) 1)))
    (when (< high-range low-range)
      (let ((low high-range))
        (setf high-range low-range)
        (setf low-range low)))
    (if (or (< low-range 1) (> low-range top)) (setf low-range nil))
    (if (or (< high-range 1) (> high-range top)) (setf high-range nil))))

(defun vr-band-pass (sig low high)
  (cond ((and low high) (lowpass8 (highpass8 sig low) high))
        (low (highpass8 sig low))
        (high (lowpass8 sig high))
        (t sig)))

(defun vr-band-stop (sig low high)
  (if (and low high (< (/ (- high low) low) 0.1))
      (format t "Warning: the band is very narrow.~%"))
  (let ((below (if low (lowpass8 sig low) (s-rest 0))))
    (sum below (if high (highpass8 (diff sig below) high) (s-rest 0)))))

(defun vr-remove-centre (left right)
  (case band-choice
    (1 (sum (diff left right) (vr-band-stop right low-range high-range)))
    (2 (cond ((or low-range high-range)
              (sum (diff left right) (vr-band-pass right low-range high-range)))
             (t (format t "With these settings the original audio is returned.~%") nil)))
    (t (diff left right))))

(if (= action 1)
    (vr-help)
    (catch 'vr-error
      (vr-check-stereo)
      (vr-check-range)
      (vr-remove-centre (aref *track* 0) (aref *track* 1))))
)LISP";

// The text calls of the program texts; arguments are checked as the interpreter's own
// functions check theirs.
const char* const kBuiltins[] = {
    R"LISP((defun _ (text) (if (stringp text) text (error "bad argument type" text))))LISP",
    R"LISP((defun ngettext (one many n)
  (if (and (stringp one) (stringp many) (integerp n)) one
      (error "bad argument type" (list one many n)))))LISP",
};

// Default stream formatting (six significant digits), whatever the locale.
std::string FormatNumber(double value) {
    // The classic locale keeps a '.' decimal point in the program text; six significant digits
    // turn 1234567.0 into 1.23457e+06.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

CNyquistEffect* Self(void* user) {
    // user is the this pointer that Attach registered with each callback.
    return static_cast<CNyquistEffect*>(user);
}

} // namespace

void CNyquistEffect::AddBuiltins(CNyquistBridge& bridge) {
    // Interpreter() in the voice-removal job calls this under call_once, so each definition is
    // added once per process.
    for (const char* definition : kBuiltins)
        bridge.AddBuiltin(definition);
}

std::string CNyquistEffect::BuildProgram() const {
    // low-range and high-range are set after the prefix and before the script that reads them.
    // Because the prefix sets band-choice to 0, the script returns left minus right, and the range
    // only goes through its check.
    return kProgramPrefix + ("(setf low-range " + FormatNumber(lowRange) + ")\n") +
           ("(setf high-range " + FormatNumber(highRange) + ")") + kVoiceRemoval;
}

void CNyquistEffect::Attach(CNyquistBridge& bridge) {
    // Per-run state is reset here, so one object serves many runs.
    m_bridge = &bridge;
    m_writeFailed = false;
    m_lastProgress = -1;
    bridge.SetOsPollCallback(&CNyquistEffect::OnOsPoll, this);
    bridge.SetOutputCallback(&CNyquistEffect::OnOutputChar, this);
    bridge.SetAudioName("*TRACK*");
    // The length is the inclusive selection, lastFrame - firstFrame + 1. Block starts count from
    // the beginning of the input file, which holds only the selection.
    bridge.SetInputAudio(mediaInfo.channels, mediaInfo.sampleRate, lastFrame - firstFrame + 1,
                         &CNyquistEffect::GetSamples, this);
}

bool CNyquistEffect::Finish() {
    m_input.reset();
    // No output file means no block was written, which is not an error here; RunInterpreter checks
    // for the file itself.
    const bool written = !m_output || CloseChecked(m_output);
    m_bridge = nullptr;
    return written && !m_writeFailed;
}

bool CNyquistEffect::WriteErrorLog(const std::wstring& path) const {
    // Written even when the text is empty, replacing the previous run's log.
    FilePtr log = OpenFile(path, "wb");
    const bool ok =
        log && std::fwrite(outputText.data(), 1, outputText.size(), log.get()) == outputText.size();
    return CloseChecked(log) && ok;
}

int CNyquistEffect::GetSamples(float* buffer, int channel, int64_t start, int64_t count,
                               void* user) {
    return Self(user)->ReadBlock(buffer, channel, start, count);
}

// Channel 0 reads the block of every channel from the float file; the others take theirs.
int CNyquistEffect::ReadBlock(float* buffer, int channel, int64_t start, int64_t count) {
    const int channels = mediaInfo.channels;
    if (channel < 0 || channel >= channels)
        return -1;
    // Channel 0 is expected first for each block: it reads every channel's frames at once and
    // splits them into m_channels, which the other channels then copy from.
    if (channel == 0) {
        if (!m_input)
            m_input = OpenFile(inputPath, "rb");
        std::vector<float> frames(static_cast<size_t>(count) * channels);
        const long frameBytes = static_cast<long>(sizeof(float)) * channels;
        // A block must be read whole; a missing file, a failed seek or a short read gives -1 to
        // the interpreter.
        if (!m_input || fseeko(m_input.get(), start * frameBytes, SEEK_SET) != 0 ||
            std::fread(frames.data(), frameBytes, count, m_input.get()) !=
                static_cast<size_t>(count))
            return -1;
        // Progress covers 10 to 20 here: for a 1000-frame selection, a block ending at frame 500
        // posts 15.
        m_channels.assign(channels, std::vector<float>(count));
        for (int64_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                m_channels[c][i] = frames[i * channels + c];
        // Handing the selection over comes between its copy (below 10) and the result (20).
        PostProgress(10 +
                     static_cast<int>(double(start + count) / (lastFrame - firstFrame + 1) * 10));
    }
    // Any channel gets -1 when the split buffers do not match the channel count or are shorter
    // than count.
    if (m_channels.size() != static_cast<size_t>(channels) ||
        m_channels[channel].size() < static_cast<size_t>(count))
        return -1;
    std::copy_n(m_channels[channel].begin(), count, buffer);
    return 0;
}

int CNyquistEffect::PutSamples(float* buffer, int, int64_t start, int64_t count, int64_t total,
                               void* user) {
    return Self(user)->WriteBlock(buffer, start, count, total);
}

int CNyquistEffect::WriteBlock(const float* buffer, int64_t start, int64_t count, int64_t total) {
    // A cancel seen while results arrive stops the interpreter and refuses the block.
    if (!running.load()) {
        m_bridge->Stop();
        return -1;
    }
    // Opened on the first block, so a run that returns no samples leaves no output file.
    if (!m_output)
        m_output = OpenFile(outputPath, "wb");
    if (!m_output ||
        std::fwrite(buffer, sizeof(float), count, m_output.get()) != static_cast<size_t>(count)) {
        // The failure is remembered so that Finish reports it as well.
        m_writeFailed = true;
        return -1;
    }
    // Writing covers 20 to 80: 500 of 1000 samples written posts 50.
    PostProgress(static_cast<int>(double(start + count) / double(total) * 60 + 20));
    return 0;
}

void CNyquistEffect::PostProgress(int percent) {
    // Only a change is posted, and it is recorded only when posting succeeds, so a failed post is
    // tried again with the next value.
    if (percent != m_lastProgress && PostMessage(window, UM_PROGRESS, 0, percent))
        m_lastProgress = percent;
}

void CNyquistEffect::OnOutputChar(int ch, void* user) {
    // Every character the interpreter prints is kept for the error log.
    Self(user)->outputText += static_cast<char>(ch);
}

// A cancel is taken here too, so that it ends the run while the interpreter computes.
void CNyquistEffect::OnOsPoll(void* user) {
    CNyquistEffect* self = Self(user);
    // exchange(false) takes each request so it is acted on only once, while a running flag cleared
    // by Cancel stops the interpreter on every poll.
    if (self->stopRequest.exchange(false) || !self->running.load())
        self->m_bridge->Stop();
    if (self->breakRequest.exchange(false))
        self->m_bridge->Break();
    if (self->continueRequest.exchange(false))
        self->m_bridge->Continue();
}
