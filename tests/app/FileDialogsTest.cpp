#include "app/FileDialogs.h"
#include "app/SDlgSave.h"

#include <gtest/gtest.h>

namespace {
class AnsweringDialogs : public IFileDialogs {
public:
    std::vector<std::wstring> OpenFiles(const Filters&, bool) override { return {L"/a.mp3"}; }
    std::wstring PickFolder(const std::wstring&) override { return L"/music"; }
};

TEST(FileDialogs, TestDialogsAnswerUntilTheSeamIsCleared) {
    AnsweringDialogs answers;
    SetFileDialogsForTests(&answers);
    EXPECT_EQ(&FileDialogs(), &answers);
    EXPECT_EQ(FileDialogs().PickFolder(L"/"), L"/music");
    SetFileDialogsForTests(nullptr);
    EXPECT_NE(&FileDialogs(), &answers);
}

TEST(IsValidAudioName, RefusesNamesThatLeaveTheFolderOrHideTheFile) {
    const std::wstring bad[] = {L"",        L".",     L"..",    L"a/b",
                                L"../../x", L"/root", L"name/", std::wstring(L"a\0b", 3)};
    for (const std::wstring& name : bad)
        EXPECT_FALSE(IsValidAudioName(name)) << std::string(name.begin(), name.end());
}

TEST(IsValidAudioName, KeepsEveryOtherName) {
    for (const wchar_t* name : {L"song", L" my song ", L"...", L".hidden", L"a.b.c", L"a\\b",
                                L"歌曲 1", L"Ünïcode – mix"})
        EXPECT_TRUE(IsValidAudioName(name));
}
} // namespace
