/*
 * Runs a program in the interpreter child process and moves data between the child and the caller.
 * Evaluate writes the input audio to in.f32 in a fresh run folder, builds a driver text that ends
 * in the program, spawns the child and pumps it. Pump feeds the driver to stdin a piece at a time
 * and hands stdout to Scan, which forwards what the program prints between the token markers and
 * reads the status lines that follow. GetAudio follows a successful Evaluate with a sound result;
 * it reads out.f32 while the child is still writing it and keeps pumping. Stop, Break and Continue
 * only set atomic flags, which ServeRequests acts on at the next pump.
 */
#include "platform/nyquist/CNyquistBridge.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <random>

namespace {

// Debian's /usr/bin/ny is a wrapper that overrides XLISPPATH, so the binary is run directly.
const char* const kInterpreter = "/usr/lib/nyquist/ny";
// Frames per channel taken from the reader and written to in.f32 in one step.
constexpr int64_t kInputBlockFrames = 16384;
// Bytes asked for from out.f32 in one read; 1 << 18 is 262144.
constexpr size_t kOutputReadBytes = 1 << 18;
// Poll timeout for one pump, so requests and the OS poll callback are still served about every 10
// ms while the child is silent.
constexpr int kPollMs = 10;

// Evaluates the program text form by form inside an error trap, frames what it prints (and a
// text it returns, the way results are shown to the user) with
// markers, and saves a sound result as raw float samples. The markers are built at run time
// so that the interpreter's echo of this text never contains them. The program is evaluated
// inside these functions' bindings, so their names must not clash with its variables. While
// the result is saved nothing else refers to it or to the input audio, so the interpreter can
// free each block once it is written instead of holding the whole sound.
const char* const kDriverFunctions = R"LISP(
(setq nyb-result nil)
(defun nyb-sounds-p (nyb-arr)
  (dotimes (i (length nyb-arr) t) (if (not (soundp (aref nyb-arr i))) (return nil))))
(defun nyb-eval ()
  (let ((nyb-stream (make-string-input-stream nyb-prog)) nyb-expr)
    (loop (setq nyb-expr (read nyb-stream nyb-stream))
          (if (eq nyb-expr nyb-stream) (return t))
          (setq nyb-result (eval nyb-expr)))))
(defun nyb-take ()
  (let ((nyb-val nyb-result)) (setq nyb-result nil) nyb-val))
(defun nyb-save (nyb-chans nyb-tok nyb-out)
  (format t "~A=sound ~A~%" nyb-tok nyb-chans)
  (if (errset (s-save (nyb-take) ny:all nyb-out :format snd-head-raw :mode snd-mode-float :bits 32) t)
      (format t "~A=saved~%" nyb-tok)
      (format t "~A=failed~%" nyb-tok)))
(defun nyb-run (nyb-tok nyb-out nyb-audio)
  (format t "~A<~%" nyb-tok)
  (setq nyb-ok (errset (nyb-eval) t))
  (if (and nyb-ok (stringp nyb-result)) (format t "~A" nyb-result))
  (format t "~A>~%" nyb-tok)
  (if nyb-audio (set nyb-audio nil))
  (cond ((not nyb-ok) (format t "~A=error~%" nyb-tok))
        ((soundp nyb-result) (nyb-save 1 nyb-tok nyb-out))
        ((and (arrayp nyb-result) (> (length nyb-result) 0) (nyb-sounds-p nyb-result))
         (nyb-save (length nyb-result) nyb-tok nyb-out))
        (t (format t "~A=value~%" nyb-tok))))
)LISP";

// Quotes text as a Lisp string literal and backslash-escapes only double quotes and backslashes.
// For example, the text a"b becomes "a\"b". Other characters, newlines included, pass through
// unchanged.
std::string LispString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Locale-independent, always read back as a float.
std::string LispFloat(double value) {
    char buf[64];
    // to_chars gives the shortest text that reads back as the same double. So 44100.0 comes out as
    // 44100 and gets .0 appended, while 0.5 or 1e+20 already contain a '.' or an 'e'.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string text(buf, res.ptr);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

// The token is NYB followed by 16 hex digits taken from two random_device draws. It is unique to
// each run.
std::string RandomToken() {
    std::random_device rd;
    char buf[32];
    std::snprintf(buf, sizeof buf, "NYB%08x%08x", rd(), rd());
    return buf;
}

// Closes fd if it is open and always leaves it at -1, so a second call, or a call on a descriptor
// that was never opened, does nothing.
void CloseFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

// The work folder defaults to the system temp folder plus '/'. Passing ec makes errors from
// temp_directory_path come back through ec instead of being thrown.
CNyquistBridge::CNyquistBridge() {
    std::error_code ec;
    m_workFolder = std::filesystem::temp_directory_path(ec).string() + "/";
}

// Kills any running child and removes the run folder.
CNyquistBridge::~CNyquistBridge() {
    Cleanup();
}

void CNyquistBridge::SetLibraryPath(const std::string& folder) {
    m_libraryPath = folder;
}

void CNyquistBridge::SetWorkFolder(const std::string& folder) {
    m_workFolder = folder;
}

// Definitions accumulate, and each is sent, in order, with every later program. Cleanup keeps
// them.
void CNyquistBridge::AddBuiltin(const std::string& definition) {
    m_builtins.push_back(definition);
}

// Only checks that the interpreter file is executable. With empty args the child's argv[0] becomes
// "nyquist". IsInitialised tests that m_args is not empty.
bool CNyquistBridge::Init(const std::vector<std::string>& args) {
    if (access(kInterpreter, X_OK) != 0)
        return false;
    m_args = args.empty() ? std::vector<std::string>{"nyquist"} : args;
    return true;
}

void CNyquistBridge::SetOsPollCallback(OsPollFn fn, void* user) {
    m_osPoll = fn;
    m_osPollUser = user;
}

// Emit passes the program's printed text to this callback one byte at a time.
void CNyquistBridge::SetOutputCallback(OutputFn fn, void* user) {
    m_output = fn;
    m_outputUser = user;
}

// The Lisp variable that the input sound is bound to, *TRACK* by default. It is pasted into the
// driver without quoting, so it must be a valid symbol name.
void CNyquistBridge::SetAudioName(const std::string& name) {
    m_audioName = name;
}

// Setting a reader is what makes Evaluate write in.f32 and bind the audio variable; Cleanup clears
// it by passing a null reader. frames is also the smallest total that DeliverFrames reports to the
// writer.
void CNyquistBridge::SetInputAudio(int channels, double rate, int64_t frames, ReaderFn reader,
                                   void* user) {
    m_inChannels = channels;
    m_inRate = rate;
    m_inFrames = frames;
    m_reader = reader;
    m_readerUser = user;
}

// Resets the per-run result state before any early return, so ResultIsSound and GetAudio report
// nothing after a failed start. A Stop set earlier keeps this failing until Cleanup clears it. The
// loop ends as soon as a status line decides the value, or when Pump reports that the run is over.
// For a sound, the child may still be saving, and GetAudio goes on pumping it.
bool CNyquistBridge::Evaluate(const std::string& program) {
    m_resultChannels = 0;
    m_valueKnown = m_failed = m_saved = false;
    m_phase = Phase::Prologue;
    m_scanBuffer.clear();
    if (!IsInitialised() || m_stopRequest || !MakeRunFolder())
        return false;
    if (m_reader && !WriteInput())
        return false;
    m_token = RandomToken();
    m_pendingInput = BuildDriver(program);
    m_inputSent = 0;
    if (!Spawn())
        return false;
    while (!m_valueKnown && Pump(kPollMs)) {
    }
    return m_valueKnown && !m_failed;
}

// mkdtemp replaces the XXXXXX in place and creates the folder with owner-only access. The '/' is
// added so that file names can be appended directly.
bool CNyquistBridge::MakeRunFolder() {
    std::string tmpl = m_workFolder + "nyquist-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        return false;
    m_runFolder = tmpl + "/";
    return true;
}

// Writes the input as interleaved 32-bit floats, the layout that s-read is told to expect. Each
// block of up to 16384 frames is read channel by channel and interleaved; with 2 channels, sample
// i of channel 1 goes to index 2*i+1. A reader error, a short fwrite or a Stop gives false, and
// fclose is always called. With zero frames the file is empty and the result is true.
bool CNyquistBridge::WriteInput() {
    if (m_inChannels < 1)
        return false;
    FILE* file = std::fopen((m_runFolder + "in.f32").c_str(), "wb");
    if (!file)
        return false;
    std::vector<float> channel(kInputBlockFrames), frames(kInputBlockFrames * m_inChannels);
    bool ok = true;
    for (int64_t start = 0; ok && start < m_inFrames; start += kInputBlockFrames) {
        const int64_t count = std::min(kInputBlockFrames, m_inFrames - start);
        for (int c = 0; ok && c < m_inChannels; ++c) {
            ok = m_reader(channel.data(), c, start, count, m_readerUser) == 0;
            for (int64_t i = 0; i < count; ++i)
                frames[i * m_inChannels + c] = channel[i];
        }
        // The item size is one whole frame, so fwrite's result is compared with count frames.
        ok = ok && std::fwrite(frames.data(), sizeof(float) * m_inChannels, count, file) ==
                       static_cast<size_t>(count);
        if (m_osPoll)
            m_osPoll(m_osPollUser);
        ok = ok && !m_stopRequest;
    }
    return std::fclose(file) == 0 && ok;
}

// Builds the whole text sent to the child's stdin. It turns off break and trace, then adds the
// helper functions, the builtins, the input sound bound to the audio variable when a reader is
// set, the program as a string in nyb-prog, and finally one nyb-run call and exit. Because the
// program travels as a string and is only read inside nyb-eval, its syntax errors are caught by
// errset. The audio variable is passed quoted so that nyb-run can set it to nil.
std::string CNyquistBridge::BuildDriver(const std::string& program) const {
    std::string text = "(setq *breakenable* nil)\n(setq *tracenable* nil)\n";
    text += kDriverFunctions;
    for (const std::string& definition : m_builtins)
        text += definition + "\n";
    if (m_reader) {
        const std::string rate = LispFloat(m_inRate);
        // The input rate becomes the default rate for sounds the program creates.
        text += "(setq *sound-srate* " + rate + ")\n";
        // Wrapped so that the prompt's history of values does not keep the sounds alive.
        text += "(progn (setq " + m_audioName + " (s-read " + LispString(m_runFolder + "in.f32") +
                " :srate " + rate + " :nchans " + std::to_string(m_inChannels) +
                " :format snd-head-raw :mode snd-mode-float :bits 32)) nil)\n";
    }
    text += "(setq nyb-prog " + LispString(program) + ")\n";
    text += "(nyb-run " + LispString(m_token) + " " + LispString(m_runFolder + "out.f32") +
            (m_reader ? " '" + m_audioName : std::string(" nil")) + ")\n(exit)\n";
    return text;
}

// stdin is a socket pair rather than a pipe so that Pump can send with MSG_NOSIGNAL. stdout and
// stderr share one pipe, so Scan sees both in the order they were written. All four ends are
// close-on-exec; the dup2 actions give the child its own copies, and the parent closes the child's
// ends after posix_spawn whether it succeeded or not. In the child SIGPIPE is reset to default, no
// signal is blocked, and the working folder is the run folder.
bool CNyquistBridge::Spawn() {
    int in[2], out[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0)
        return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, m_runFolder.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The numeric locale is the child's own, so numbers print and read with '.'.
    std::vector<std::string> env = {"XLISPPATH=" + m_libraryPath, "LC_ALL=C", "HOME=" + m_runFolder,
                                    "TMPDIR=" + m_runFolder, "PATH=/usr/bin:/bin"};
    // argv points into m_args' own buffers, which is why the loop takes non-const references.
    // m_args must not change before posix_spawn returns.
    std::vector<char*> argv, envp;
    for (std::string& a : m_args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, kInterpreter, &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(in[1]);
    close(out[1]);
    if (rc != 0) {
        close(in[0]);
        close(out[0]);
        return false;
    }
    m_child = pid;
    m_stdin = in[0];
    m_stdout = out[0];
    // Both parent ends are non-blocking, so a read in Pump never stalls the loop.
    fcntl(m_stdin, F_SETFL, O_NONBLOCK);
    fcntl(m_stdout, F_SETFL, O_NONBLOCK);
    return true;
}

// One step of the run. It serves requests, waits up to timeoutMs for the child to accept input or
// produce output, sends as much of the pending driver as the socket takes, and reads and scans up
// to 4096 bytes. stdin is closed once the whole driver has been sent or a send fails, which the
// child sees as the end of its input. Returns false after a stop, once stdout is closed, or when
// end of output is read, at which point the child is reaped.
bool CNyquistBridge::Pump(int timeoutMs) {
    if (!ServeRequests() || m_stdout < 0)
        return false;
    pollfd fds[2] = {{m_stdout, POLLIN, 0}, {m_stdin, POLLOUT, 0}};
    // Once stdin is closed, only the first entry is polled, and fds[1].revents stays 0 from its
    // initialiser.
    poll(fds, m_stdin >= 0 ? 2 : 1, timeoutMs);
    if (m_stdin >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
        const ssize_t n = send(m_stdin, m_pendingInput.data() + m_inputSent,
                               m_pendingInput.size() - m_inputSent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            m_inputSent += static_cast<size_t>(n);
        if (n < 0 || m_inputSent == m_pendingInput.size())
            CloseFd(m_stdin);
    }
    // On POLLHUP with no data left, read returns 0, which is how the end of the child is detected.
    // A read that returns -1 leaves the state unchanged.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[4096];
        const ssize_t n = read(m_stdout, buf, sizeof buf);
        if (n > 0) {
            m_scanBuffer.append(buf, static_cast<size_t>(n));
            Scan();
        } else if (n == 0) {
            // The child closed its output: it is ending.
            CloseFd(m_stdout);
            if (m_child > 0)
                waitpid(m_child, nullptr, 0);
            m_child = -1;
            return false;
        }
    }
    if (m_osPoll)
        m_osPoll(m_osPollUser);
    return true;
}

// Text before the begin marker is the child's echo of the driver and is dropped. Text between the
// begin and end markers goes to Emit. After the end marker, only complete lines that start with
// the token and '=' are treated as status lines. The loop lets one buffer cross both markers in a
// single call.
void CNyquistBridge::Scan() {
    const std::string begin = m_token + "<\n", end = m_token + ">\n";
    for (;;) {
        if (m_phase == Phase::Epilogue) {
            size_t nl;
            // A last line without its newline stays in the buffer until more output arrives.
            while ((nl = m_scanBuffer.find('\n')) != std::string::npos) {
                const std::string line = m_scanBuffer.substr(0, nl);
                m_scanBuffer.erase(0, nl + 1);
                if (line.rfind(m_token + "=", 0) == 0)
                    HandleStatusLine(line.substr(m_token.size() + 1));
            }
            return;
        }
        const std::string& marker = m_phase == Phase::Prologue ? begin : end;
        const size_t at = m_scanBuffer.find(marker);
        if (at == std::string::npos) {
            // Keep what could be the start of a marker split across reads.
            const size_t keep = std::min(m_scanBuffer.size(), marker.size() - 1);
            // The marker is 21 bytes long: the 19-character token plus '<' or '>' and a newline.
            // With 100 bytes buffered and no marker, the last 20 bytes stay, and the first 80 are
            // emitted in the Program phase or dropped in the Prologue.
            const size_t done = m_scanBuffer.size() - keep;
            if (m_phase == Phase::Program)
                Emit(m_scanBuffer.data(), done);
            m_scanBuffer.erase(0, done);
            return;
        }
        if (m_phase == Phase::Program)
            Emit(m_scanBuffer.data(), at);
        m_scanBuffer.erase(0, at + marker.size());
        m_phase = m_phase == Phase::Prologue ? Phase::Program : Phase::Epilogue;
    }
}

// "sound N" decides the value and gives the channel count; N is clamped at 0, and atoi gives 0 for
// text that is not a number. "error" comes from the evaluation trap and "failed" from saving; both
// decide the value as a failure. "saved" only marks the sound file as complete, which GetAudio
// waits for. Unknown lines are ignored.
void CNyquistBridge::HandleStatusLine(const std::string& line) {
    if (line.rfind("sound ", 0) == 0) {
        m_resultChannels = std::max(0, std::atoi(line.c_str() + 6));
        m_valueKnown = true;
    } else if (line == "value") {
        m_valueKnown = true;
    } else if (line == "error" || line == "failed") {
        m_valueKnown = true;
        m_failed = true;
    } else if (line == "saved") {
        m_saved = true;
    }
}

// Each byte is passed as an unsigned value, so UTF-8 and other high bytes arrive as 128 to 255
// rather than as negative numbers.
void CNyquistBridge::Emit(const char* text, size_t len) {
    if (!m_output)
        return;
    for (size_t i = 0; i < len; ++i)
        m_output(static_cast<unsigned char>(text[i]), m_outputUser);
}

// Stop kills the child and the flag stays set, so every later pump also fails until Cleanup. Break
// pauses the child with SIGSTOP, and further breaks while it is paused are swallowed. Continue
// without a pause prints an error to the output and ends the run as failed; otherwise SIGCONT
// resumes the child. exchange clears each of the last two flags as it is read, so each request is
// served once.
bool CNyquistBridge::ServeRequests() {
    if (m_stopRequest) {
        KillChild();
        return false;
    }
    if (m_breakRequest.exchange(false) && !m_paused && m_child > 0) {
        kill(m_child, SIGSTOP);
        m_paused = true;
    }
    if (m_continueRequest.exchange(false)) {
        if (!m_paused) {
            static const char kNoBreak[] = "error: not in a break loop\n";
            Emit(kNoBreak, sizeof kNoBreak - 1);
            m_failed = true;
            KillChild();
            return false;
        }
        kill(m_child, SIGCONT);
        m_paused = false;
    }
    return true;
}

// SIGKILL followed by waitpid reaps the child. With no child, only the flags and descriptors are
// reset, so calling this again changes nothing.
void CNyquistBridge::KillChild() {
    if (m_child > 0) {
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
        m_child = -1;
    }
    m_paused = false;
    CloseFd(m_stdin);
    CloseFd(m_stdout);
}

// Streams out.f32 to the writer while the child may still be saving it. The file is reopened on
// each pass until it exists. Each read appends to pending, whole frames are taken off the front
// and delivered, and a trailing partial frame waits for more bytes. finished is sampled before the
// read, so bytes written just before the saved line are still read before the loop stops. A writer
// refusal or a Stop kills the child. Success needs the saved status and no leftover partial frame.
bool CNyquistBridge::GetAudio(WriterFn writer, void* user) {
    if (!m_valueKnown || m_failed || m_resultChannels == 0)
        return false;
    const size_t frameBytes = sizeof(float) * m_resultChannels;
    const std::string path = m_runFolder + "out.f32";
    std::vector<char> pending;
    std::vector<float> frames;
    int64_t delivered = 0;
    int fd = -1;
    bool ok = true;
    for (;;) {
        const bool finished = m_saved || m_failed || m_child < 0;
        if (fd < 0)
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t got = 0;
        if (fd >= 0) {
            const size_t old = pending.size();
            pending.resize(old + kOutputReadBytes);
            got = read(fd, pending.data() + old, kOutputReadBytes);
            pending.resize(old + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        }
        // With 2 channels a frame is 8 bytes, so 262150 pending bytes give 32768 frames and leave
        // 6 bytes for the next pass.
        const size_t count = pending.size() / frameBytes;
        if (count > 0) {
            frames.resize(count * m_resultChannels);
            // The bytes are copied into the float vector instead of being reinterpreted in place,
            // because the frames in pending can start at any byte offset.
            std::copy_n(pending.data(), count * frameBytes, reinterpret_cast<char*>(frames.data()));
            pending.erase(pending.begin(), pending.begin() + count * frameBytes);
            ok = DeliverFrames(frames, count, delivered, writer, user);
            delivered += static_cast<int64_t>(count);
        }
        if (!ok || m_stopRequest)
            break;
        // After a read that returned data, the loop reads again at once. At end of file it pumps
        // the child, unless the save had already finished before this read.
        if (got > 0)
            continue;
        if (finished)
            break;
        Pump(kPollMs);
    }
    if (fd >= 0)
        close(fd);
    if (!ok || m_stopRequest)
        KillChild();
    return ok && !m_stopRequest && m_saved && !m_failed && pending.empty();
}

// Splits the interleaved frames into blocks of at most kMaxWriteBlock samples and calls the writer
// once per channel per block, channel 0 first. total is the larger of the input length and the end
// of this block, so it grows when the result is longer than the input. For example, 3000 frames
// from frame 0 with no input give blocks at 0, 1020 and 2040, with totals of 1020, 2040 and 3000.
bool CNyquistBridge::DeliverFrames(const std::vector<float>& data, size_t frames,
                                   int64_t firstFrame, WriterFn writer, void* user) {
    std::vector<float> block(kMaxWriteBlock);
    for (size_t start = 0; start < frames; start += kMaxWriteBlock) {
        const size_t n = std::min<size_t>(kMaxWriteBlock, frames - start);
        for (int c = 0; c < m_resultChannels; ++c) {
            for (size_t i = 0; i < n; ++i)
                block[i] = data[(start + i) * m_resultChannels + c];
            const int64_t first = firstFrame + static_cast<int64_t>(start);
            const int64_t total = std::max(m_inFrames, first + static_cast<int64_t>(n));
            if (writer(block.data(), c, first, static_cast<int64_t>(n), total, user) != 0)
                return false;
        }
    }
    return true;
}

// Returns the bridge to its state before a run, but keeps the library path, the work folder, the
// builtins, the audio name and Init's arguments. It also clears a pending Stop. The run folder
// recorded by the last Evaluate is removed with its contents, and any removal error is ignored.
void CNyquistBridge::Cleanup() {
    KillChild();
    if (!m_runFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_runFolder, ec);
        m_runFolder.clear();
    }
    SetOsPollCallback(nullptr, nullptr);
    SetOutputCallback(nullptr, nullptr);
    SetInputAudio(0, 0, 0, nullptr, nullptr);
    m_pendingInput.clear();
    m_scanBuffer.clear();
    m_resultChannels = 0;
    m_valueKnown = m_failed = m_saved = false;
    m_stopRequest = m_breakRequest = m_continueRequest = false;
}
