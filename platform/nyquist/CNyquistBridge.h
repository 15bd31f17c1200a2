#pragma once
// Runs Nyquist programs in Debian's interpreter as a child process. The program text goes to
// the child's standard input (never through a shell); the input audio is written to a raw
// float file in a private run folder, and the result sound comes back through a raw float
// file that is read while the child writes it.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CNyquistBridge {
public:
    // Fills count samples of one channel from frame start; non-zero fails the run.
    using ReaderFn = int (*)(float* buffer, int channel, int64_t start, int64_t count, void* user);
    // Takes count samples of one channel from sample start of about total; non-zero stops.
    using WriterFn = int (*)(float* buffer, int channel, int64_t start, int64_t count,
                             int64_t total, void* user);
    using OutputFn = void (*)(int ch, void* user);
    using OsPollFn = void (*)(void* user);

    // Samples per channel in one writer call.
    static constexpr int kMaxWriteBlock = 1020;

    CNyquistBridge();
    ~CNyquistBridge();
    CNyquistBridge(const CNyquistBridge&) = delete;
    CNyquistBridge& operator=(const CNyquistBridge&) = delete;

    // The folder that holds the interpreter's Lisp library.
    void SetLibraryPath(const std::string& folder);
    // Where private run folders are made (ends in '/'); the system temp folder by default.
    void SetWorkFolder(const std::string& folder);
    // A function definition in Lisp, made before every program runs.
    void AddBuiltin(const std::string& definition);
    // Records the interpreter's argument vector; false when the interpreter is not installed.
    bool Init(const std::vector<std::string>& args);
    bool IsInitialised() const { return !m_args.empty(); }

    void SetOsPollCallback(OsPollFn fn, void* user);
    void SetOutputCallback(OutputFn fn, void* user);
    void SetAudioName(const std::string& name);
    void SetInputAudio(int channels, double rate, int64_t frames, ReaderFn reader, void* user);

    // Runs the program; true when it ran to a value (a sound or anything else). What it prints
    // goes to the output callback, followed by the value when that is a text.
    bool Evaluate(const std::string& program);
    bool ResultIsSound() const { return m_resultChannels > 0; }
    int ResultChannels() const { return m_resultChannels; }
    // Passes the result sound to the writer, channel by channel per block; false when the
    // result is not a sound, the run was stopped or the sound could not be computed.
    bool GetAudio(WriterFn writer, void* user);
    // Ends the child, removes the run folder and forgets the callbacks and the input.
    void Cleanup();

    // Thread-safe requests: abort the run, pause it, resume a paused run.
    void Stop() { m_stopRequest = true; }
    void Break() { m_breakRequest = true; }
    void Continue() { m_continueRequest = true; }

private:
    enum class Phase { Prologue, Program, Epilogue };

    bool MakeRunFolder();
    bool WriteInput();
    std::string BuildDriver(const std::string& program) const;
    bool Spawn();
    // Moves stdin and stdout along and serves the requests; false once the run is over.
    bool Pump(int timeoutMs);
    void Scan();
    void HandleStatusLine(const std::string& line);
    void Emit(const char* text, size_t len);
    bool ServeRequests();
    void KillChild();
    bool DeliverFrames(const std::vector<float>& data, size_t frames, int64_t firstFrame,
                       WriterFn writer, void* user);

    std::string m_libraryPath;
    std::string m_workFolder;
    std::vector<std::string> m_builtins;
    std::vector<std::string> m_args;
    std::string m_audioName = "*TRACK*";
    OsPollFn m_osPoll = nullptr;
    void* m_osPollUser = nullptr;
    OutputFn m_output = nullptr;
    void* m_outputUser = nullptr;
    int m_inChannels = 0;
    double m_inRate = 0;
    int64_t m_inFrames = 0;
    ReaderFn m_reader = nullptr;
    void* m_readerUser = nullptr;

    std::string m_runFolder;
    std::string m_token;
    pid_t m_child = -1;
    bool m_paused = false;
    int m_stdin = -1;
    int m_stdout = -1;
    std::string m_pendingInput;
    size_t m_inputSent = 0;
    std::string m_scanBuffer;
    Phase m_phase = Phase::Prologue;
    bool m_valueKnown = false;
    bool m_failed = false;
    bool m_saved = false;
    int m_resultChannels = 0;

    std::atomic<bool> m_stopRequest{false};
    std::atomic<bool> m_breakRequest{false};
    std::atomic<bool> m_continueRequest{false};
};
