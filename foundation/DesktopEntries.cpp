/*
 * Writes desktop entry files: autostart entries named after a plain file name in the startup
 * folder, and launchers at any path. Both go through WriteEntry, which rejects values with control
 * characters, escapes backslashes, skips empty values and writes the text in place of the file
 * before setting its mode.
 */
#include "foundation/DesktopEntries.h"

#include "foundation/CSysSpecialFolder.h"
#include "foundation/FileUtil.h"
#include "foundation/TextConvert.h"
#include "foundation/Toolbox.h"
#include "platform/files/FileWrite.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using EntryFields = std::vector<std::pair<std::wstring, std::wstring>>;

constexpr wchar_t kEntryExtension[] = L".desktop";

bool HasControlCharacter(const std::wstring& text) {
    for (wchar_t c : text) {
        // Newline and tab are among these, so a value could never start a key line of its own.
        if (c < L' ' || c == 0x7F)
            return true;
    }
    return false;
}

bool IsPlainName(const std::wstring& name) {
    // No '/' and not '.' or '..', so the entry cannot land outside the startup folder.
    return !name.empty() && name != L"." && name != L".." &&
           name.find(L'/') == std::wstring::npos && !HasControlCharacter(name);
}

// Each special character written twice: the backslash escapes itself in every
// value, and '%' is doubled in a command line, where it starts a field code.
std::wstring Doubled(const std::wstring& text, wchar_t special) {
    // For '%': "50% off" becomes "50%% off".
    std::wstring escaped;
    for (wchar_t c : text) {
        if (c == special)
            escaped += c;
        escaped += c;
    }
    return escaped;
}

// One argument of a command line: in double quotes, with '"', '`', '$' and '\'
// taken literally.
std::wstring QuoteArgument(const std::wstring& text) {
    // For a$b this gives "a\$b"; WriteEntry then doubles the backslash, so the file holds "a\\$b".
    std::wstring quoted = L"\"";
    for (wchar_t c : text) {
        if (c == L'"' || c == L'`' || c == L'$' || c == L'\\')
            quoted += L'\\';
        quoted += c;
    }
    return quoted + L"\"";
}

bool WriteEntry(const std::wstring& path, const EntryFields& fields, mode_t mode) {
    std::wstring text = L"[Desktop Entry]\nType=Application\n";
    for (const auto& [key, value] : fields) {
        if (HasControlCharacter(value))
            return false;
        // An empty value writes no key at all, as for a launcher without description or icon.
        if (!value.empty())
            text += key + L"=" + Doubled(value, L'\\') + L"\n";
    }
    const std::string narrowPath = WideToUtf8(path);
    RemoveStaleTempFiles(narrowPath);
    return ReplaceFileContents(narrowPath, WideToUtf8(text)) &&
           chmod(narrowPath.c_str(), mode) == 0;
}

std::wstring AutorunPath(const std::wstring& name) {
    const std::wstring folder = CSysSpecialFolder::GetStartupFolder();
    // Empty when there is no startup folder, which SetAutorun refuses.
    return folder.empty() ? std::wstring() : folder + name + kEntryExtension;
}

} // namespace

bool IsInAutorun(const std::wstring& name) {
    return IsPlainName(name) && IsPlainFile(AutorunPath(name));
}

bool SetAutorun(bool add, const std::wstring& name, const std::wstring& command) {
    const std::wstring path = IsPlainName(name) ? AutorunPath(name) : std::wstring();
    if (path.empty())
        return false;
    if (!add)
        return unlink(WideToUtf8(path).c_str()) == 0 || errno == ENOENT;
    if (command.empty() || !EnsureFolderTree(GetParentPathOf(path)))
        return false;
    // The command goes in unquoted, already a command line; only its '%' is doubled, and the entry
    // is readable by all, writable by the owner.
    return WriteEntry(path, {{L"Name", name}, {L"Exec", Doubled(command, L'%')}},
                      S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
}

bool CreateShortcut(int, const std::wstring& linkPath, const std::wstring& target,
                    const std::wstring& arguments, const std::wstring& description,
                    const std::wstring& iconPath) {
    const std::wstring folder = GetParentPathOf(linkPath);
    if (target.empty() || !EnsureFolderTree(folder) || !IsDirectory(folder.c_str()))
        return false;
    std::wstring exec = QuoteArgument(target);
    // The arguments are appended unquoted; only the target is quoted as one argument.
    if (!arguments.empty())
        exec += L" " + arguments;
    // The launcher's title is its file name without the extension: "Editor.desktop" gives
    // "Editor".
    const std::wstring title = std::filesystem::path(linkPath).stem().wstring();
    // Desktops run a launcher only when it may be executed.
    return WriteEntry(linkPath,
                      {{L"Name", title},
                       {L"Comment", description},
                       {L"Exec", Doubled(exec, L'%')},
                       {L"Path", folder},
                       {L"Icon", iconPath}},
                      S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
}
