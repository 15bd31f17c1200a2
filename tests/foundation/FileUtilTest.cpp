#include "foundation/FileUtil.h"
#include "foundation/CFileInfo.h"
#include "foundation/FileOperations.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <clocale>
#include <fcntl.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace {

class FileUtilTest : public testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / fs::unique_path("tme-file-%%%%-%%%%");
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::wstring Path(const std::string& name) const {
        return Utf8ToWide((m_root / name).string());
    }
    std::wstring Write(const std::string& name, const std::string& bytes) const {
        std::wstring path = Path(name);
        EXPECT_TRUE(WriteWholeFile(path, bytes.data(), static_cast<unsigned>(bytes.size())));
        return path;
    }
    std::string Read(const std::wstring& path) const {
        std::string bytes;
        std::ifstream in(WideToUtf8(path), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        return bytes;
    }

    fs::path m_root;
};

} // namespace

TEST_F(FileUtilTest, WriteSizeAndAttributes) {
    std::wstring file = Write("a.bin", "12345");
    EXPECT_EQ(GetFileSize64(file.c_str()), 5);
    EXPECT_TRUE(PathExists(file));
    EXPECT_TRUE(IsPlainFile(file));
    EXPECT_FALSE(IsPlainFile(Path("")));
    EXPECT_TRUE(IsDirectory(Path("").c_str()));
    EXPECT_FALSE(IsReadOnlyFile(file));
    chmod(WideToUtf8(file).c_str(), 0444);
    EXPECT_TRUE(IsReadOnlyFile(file));

    EXPECT_EQ(GetFileSize64(nullptr), -1);
    EXPECT_EQ(GetFileSize64(Path("missing").c_str()), -1);
    EXPECT_FALSE(WriteWholeFile(L"", "x", 1));
    EXPECT_FALSE(WriteWholeFile(Path("b"), nullptr, 1));
    EXPECT_FALSE(WriteWholeFile(Path("b"), "x", 0));
    EXPECT_FALSE(WriteWholeFile(Path("no/such/b"), "x", 1));
    EXPECT_FALSE(WriteWholeFile(L"/dev/full", "x", 1));
}

TEST_F(FileUtilTest, ExclusiveOpenSeesOtherOpeners) {
    std::wstring file = Write("shared.bin", "x");
    EXPECT_TRUE(CanOpenExclusive(file));
    EXPECT_TRUE(CanOpenReadExclusive(file));
    int other = open(WideToUtf8(file).c_str(), O_RDONLY);
    EXPECT_FALSE(CanOpenExclusive(file));
    EXPECT_FALSE(CanOpenReadExclusive(file));
    close(other);
    EXPECT_TRUE(CanOpenExclusive(file));
    EXPECT_FALSE(CanOpenExclusive(Path("missing")));
}

TEST_F(FileUtilTest, ReadUtf16File) {
    std::u16string units = u"\uFEFFa\U0001F600b";
    std::string bytes;
    for (char16_t unit : units)
        bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    std::wstring out;
    ASSERT_TRUE(ReadUtf16File(out, Write("u16.txt", bytes)));
    EXPECT_EQ(out, L"\uFEFFa\U0001F600b");
    // A NUL drops the rest of its block only.
    std::string blocks(259 * 2, '\0');
    blocks[0] = 'x';
    blocks += std::string("y\0", 2);
    ASSERT_TRUE(ReadUtf16File(out, Write("blocks.txt", blocks)));
    EXPECT_EQ(out, L"xy");
    out = L"old";
    EXPECT_FALSE(ReadUtf16File(out, Path("missing")));
    EXPECT_EQ(out, L"");
}

// The code-page read decodes with iconv and leaves the process locale alone.
TEST_F(FileUtilTest, ReadChineseTextKeepsLocale) {
    std::string before = setlocale(LC_ALL, nullptr);
    std::wstring path = Write("chs.txt", "\xD6\xD0\xCE\xC4\r\nok");
    std::wstring out;
    ASSERT_TRUE(ReadTextFileChs(out, path));
    EXPECT_EQ(out, L"\u4E2D\u6587\nok");
    EXPECT_EQ(before, setlocale(LC_ALL, nullptr));
    EXPECT_FALSE(ReadTextFileChs(out, L""));
    EXPECT_FALSE(ReadTextFileChs(out, Path("missing")));

    wchar_t buffer[8] = {};
    EXPECT_TRUE(ReadTextFileIntoBuffer(buffer, path, sizeof buffer));
    EXPECT_STREQ(buffer, L"\u4E2D\u6587\nok");
    // Seven bytes fit 16 bytes, but seven decoded characters need 28.
    std::wstring ascii = Write("ascii.txt", "abcdefg");
    EXPECT_FALSE(ReadTextFileIntoBuffer(buffer, ascii, 16));
    EXPECT_FALSE(ReadTextFileIntoBuffer(buffer, ascii, 7));
}

TEST_F(FileUtilTest, CopyMoveDelete) {
    std::wstring source = Write("take.wav", "new");
    fs::create_directories(m_root / "out");
    std::wstring target = Write("out/take.wav", "old");
    ASSERT_TRUE(CopyPath(source, target, true));
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Read(Path("out/take (2).wav")), "new");
    ASSERT_TRUE(CopyPath(source, Path("out"), false));
    EXPECT_EQ(Read(target), "new");

    ASSERT_TRUE(MovePath(Path("out"), Path("moved/"), false));
    EXPECT_FALSE(PathExists(Path("out")));
    EXPECT_EQ(Read(Path("moved/take (2).wav")), "new");
    EXPECT_FALSE(MovePath(Path("moved"), Path("moved/inner"), false));
    EXPECT_FALSE(CopyPath(Path("moved"), Path("moved/inner"), false));
    EXPECT_FALSE(MovePath(Path("missing"), Path("x"), false));

    ASSERT_TRUE(DeletePath(Path("moved")));
    EXPECT_FALSE(PathExists(Path("moved")));
    EXPECT_FALSE(DeletePath(Path("moved")));
}

TEST_F(FileUtilTest, FolderCopyKeepsLinksInsideAsLinks) {
    fs::create_directories(m_root / "outside");
    Write("outside/secret.txt", "x");
    fs::create_directories(m_root / "album");
    Write("album/take.wav", "wav");
    fs::create_directory_symlink(m_root / "outside", m_root / "album/elsewhere");
    ASSERT_TRUE(CopyPath(Path("album"), Path("copy"), false));
    EXPECT_EQ(Read(Path("copy/take.wav")), "wav");
    EXPECT_TRUE(fs::is_symlink(m_root / "copy/elsewhere"));
    ASSERT_TRUE(DeletePath(Path("copy")));
    EXPECT_TRUE(PathExists(Path("outside/secret.txt")));
}

TEST_F(FileUtilTest, FileInfo) {
    CFileInfo missing(Path("missing.tar.gz"));
    EXPECT_EQ(missing.GetSize(), 0u);
    EXPECT_EQ(missing.FormatTime(2, L"-", true, true, true, true, true, true),
              L"0000-00-00-00-00-00");
    EXPECT_EQ(missing.GetTitle(), L"missing.tar");
    EXPECT_EQ(missing.GetExtension(), L"gz");
    EXPECT_EQ(CFileInfo(L"/a.d/file").GetExtension(), L"");
    EXPECT_EQ(CFileInfo(L"/a.d/file").GetDirectory(), L"/a.d");
    EXPECT_EQ(CFileInfo(L"name").GetDirectory(), L"");
    EXPECT_EQ(CFileInfo(L"name").GetTitle(), L"name");

    struct SizeCase {
        size_t bytes;
        std::wstring text;
    } sizes[] = {{512, L"512B"}, {1536, L"1.5KB"}, {1024 * 1024, L"1MB"}};
    for (const auto& c : sizes)
        EXPECT_EQ(CFileInfo(Write("sized", std::string(c.bytes, 'x'))).GetSizeText(), c.text);

    CFileInfo info;
    ASSERT_TRUE(info.Load(Write("dated", "x")));
    EXPECT_EQ(info.GetSize(), 1u);
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    wchar_t expected[16];
    swprintf(expected, 16, L"%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday);
    EXPECT_EQ(info.FormatTime(2, L"-", true, true, true, false, false, false), expected);
    EXPECT_EQ(info.FormatTime(9, L":", false, false, false, true, true, false), L"00:00");
    info.Reset();
    EXPECT_EQ(info.GetPath(), L"");
    EXPECT_EQ(info.GetVersionText(), L"");
}
