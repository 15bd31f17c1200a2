/*
 * Shows a message box whose title and text first pass through the installed translation, then go
 * to the test hook when one is set. Otherwise they are encoded as UTF-8 and handed to the box
 * program beside the executable, with standard error as the last resort. ShowSystemBox copies the
 * hook and translation under the mutex and calls them after releasing it, so a callback may call
 * either setter without deadlocking on the non-recursive mutex.
 */
#include "platform/sysbox/SystemBox.h"

#include "platform/files/TextRecode.h"
#include "platform/shell/Spawn.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

constexpr char kBoxProgram[] = "sysbox";

std::mutex g_hookMutex;
std::function<void(const std::wstring&, const std::wstring&)> g_hook; // guarded by g_hookMutex
std::function<std::wstring(const std::wstring&)> g_translate;         // guarded by g_hookMutex

// The box program beside the running executable; empty when that is unknown.
std::string BoxProgramPath() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // On Linux /proc/self/exe links to the running executable; if it cannot be read, the empty
    // result makes RunBoxProgram fail at once.
    return error ? std::string() : (exe.parent_path() / kBoxProgram).string();
}

bool RunBoxProgram(const std::string& title, const std::string& text) {
    const std::string path = BoxProgramPath();
    pid_t pid = 0;
    // True only if the program started and exited with status 0. A signal (-1) or any non-zero
    // exit counts as failure, so the text is also printed to standard error.
    return !path.empty() && SpawnProcess(path, {title, text}, pid) == 0 && WaitForProcess(pid) == 0;
}

} // namespace

void SetSystemBoxForTests(std::function<void(const std::wstring&, const std::wstring&)> box) {
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(box);
}

void SetSystemBoxTranslation(std::function<std::wstring(const std::wstring&)> translate) {
    std::lock_guard lock(g_hookMutex);
    g_translate = std::move(translate);
}

void ShowSystemBox(const std::wstring& title, const std::wstring& text) {
    std::function<void(const std::wstring&, const std::wstring&)> hook;
    std::function<std::wstring(const std::wstring&)> translate;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
        translate = g_translate;
    }
    // Translation comes before the hook, so tests record the translated texts.
    const std::wstring shownTitle = translate ? translate(title) : title;
    const std::wstring shownText = translate ? translate(text) : text;
    if (hook) {
        hook(shownTitle, shownText);
        return;
    }
    const std::string narrowTitle = EncodeUtf8(shownTitle);
    const std::string narrowText = EncodeUtf8(shownText);
    if (!RunBoxProgram(narrowTitle, narrowText))
        std::fprintf(stderr, "%s: %s\n", narrowTitle.c_str(), narrowText.c_str());
}
