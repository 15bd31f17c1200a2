#include "view/CRenderFlowingGdiplus.h"

#include "engine/document/CWaveDoc.h"
#include "view/TrackTestDoc.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr QRgb kClear = 0;
constexpr QRgb kWave = CRenderFlowingGdiplus::kWaveColour;

// A renderer on a mono document of generated samples, one frame per pixel
// unless a test zooms.
class RenderFlowingTest : public ::testing::Test {
protected:
    void SetUp() override { m_renderer.SetDocument(&m_doc); }

    void Open(const std::vector<std::int16_t>& samples, float zoom = 1.0f) {
        const QString path = m_dir.filePath(QString::number(++m_files) + ".pcm");
        ASSERT_TRUE(OpenMonoPcm(m_doc, path.toStdString(), samples));
        m_doc.SetZoom(zoom);
    }

    // The rows of column x that are not clear.
    std::vector<int> FilledRows(int x) const {
        std::vector<int> rows;
        const QImage& picture = *m_renderer.GetBitmap();
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) != kClear)
                rows.push_back(y);
        return rows;
    }

    QTemporaryDir m_dir;
    int m_files = 0;
    CWaveDoc m_doc;
    CRenderFlowingGdiplus m_renderer;
};

TEST_F(RenderFlowingTest, NoPictureBeforeTheFirstResize) {
    Open(std::vector<std::int16_t>(10));
    EXPECT_TRUE(m_renderer.Render(0));
    EXPECT_EQ(m_renderer.GetBitmap(), nullptr);
    EXPECT_FALSE(m_renderer.SetColor(static_cast<int>(0xFF000000)));
}

TEST_F(RenderFlowingTest, SilenceIsABandOnePixelHighAboveTheMiddle) {
    Open(std::vector<std::int16_t>(100));
    ASSERT_TRUE(m_renderer.Resize(50, 21)); // middle at 10
    ASSERT_TRUE(m_renderer.Render(0));
    const QImage& picture = *m_renderer.GetBitmap();
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 49; ++x) {
        EXPECT_EQ(FilledRows(x), std::vector<int>{9}) << x;
        EXPECT_EQ(picture.pixel(x, 9), kWave) << x;
    }
    // The outline ends at the last column's left edge.
    EXPECT_EQ(FilledRows(49), std::vector<int>{});
}

// Maxima go up from the middle and minima down, each as value / 32767 of half
// the height, cut to whole pixels.
TEST_F(RenderFlowingTest, ColumnsScaleToHalfTheHeight) {
    struct Case {
        std::int16_t max, min;
        int top, bottom; // filled rows, inclusive
    };
    for (const Case& c : {Case{16384, -8192, 5, 11}, Case{1000, 0, 9, 9}, Case{0, -32768, 9, 19},
                          Case{32767, -32768, 0, 19}}) {
        std::vector<std::int16_t> samples;
        for (int i = 0; i < 40; ++i)
            samples.insert(samples.end(), {c.max, c.min});
        Open(samples, 2.0f); // two frames per column
        ASSERT_TRUE(m_renderer.Resize(20, 20));
        m_renderer.Render(0);
        std::vector<int> rows;
        for (int y = c.top; y <= c.bottom; ++y)
            rows.push_back(y);
        EXPECT_EQ(FilledRows(5), rows) << c.max << " " << c.min;
        EXPECT_EQ(m_renderer.GetBitmap()->pixel(5, c.bottom), kWave);
    }
    // Full scale reaches the top corners: the control clips them round.
    EXPECT_EQ(m_renderer.GetBitmap()->pixel(0, 0), kWave);
}

TEST_F(RenderFlowingTest, TransparentPastTheEndOfAShortDocument) {
    Open(std::vector<std::int16_t>(30, 32767));
    ASSERT_TRUE(m_renderer.Resize(50, 20));
    m_renderer.Render(0);
    EXPECT_EQ(m_renderer.GetBitmap()->pixel(20, 0), kWave);
    for (int x = 29; x < 50; ++x)
        EXPECT_EQ(FilledRows(x), std::vector<int>{}) << x;
    m_renderer.Render(10); // scrolled: the end moves left
    EXPECT_EQ(FilledRows(19), std::vector<int>{});
    EXPECT_NE(FilledRows(18), std::vector<int>{});
}

// A fetch that yields nothing (no document, an unreadable working file) keeps
// the last picture; a document without frames clears it.
TEST_F(RenderFlowingTest, APictureStaysUntilColumnsReplaceIt) {
    Open(std::vector<std::int16_t>(100, 32767));
    ASSERT_TRUE(m_renderer.Resize(40, 20));
    m_renderer.Render(0);
    const QImage drawn = m_renderer.GetBitmap()->copy();

    m_renderer.SetDocument(nullptr);
    EXPECT_TRUE(m_renderer.Render(0));
    EXPECT_EQ(*m_renderer.GetBitmap(), drawn);
    m_renderer.SetDocument(&m_doc);
    ASSERT_TRUE(QFile::remove(m_dir.filePath("1.pcm")));
    EXPECT_TRUE(m_renderer.Render(0));
    EXPECT_EQ(*m_renderer.GetBitmap(), drawn);

    Open({});
    m_renderer.Render(0);
    EXPECT_EQ(m_renderer.GetBitmap()->pixel(5, 0), kClear);
    EXPECT_EQ(m_renderer.GetBitmap()->pixel(5, 9), kClear);
}

TEST_F(RenderFlowingTest, ResizeStretchesTheOldPictureAndRefusesEmptySizes) {
    Open(std::vector<std::int16_t>(100));
    ASSERT_TRUE(m_renderer.Resize(50, 20));
    m_renderer.Render(0);

    for (const auto& [width, height] : {std::pair{0, 20}, {50, 0}, {-1, 20}, {50, -30}})
        EXPECT_FALSE(m_renderer.Resize(width, height)) << width << " x " << height;
    ASSERT_EQ(m_renderer.GetBitmap()->size(), QSize(50, 20));
    EXPECT_EQ(m_renderer.GetBitmap()->pixel(10, 9), kWave);

    // Until the next render the band shows stretched: row 9 became rows 18 and 19.
    ASSERT_TRUE(m_renderer.Resize(100, 40));
    const QImage& stretched = *m_renderer.GetBitmap();
    EXPECT_EQ(stretched.size(), QSize(100, 40));
    EXPECT_EQ(stretched.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(FilledRows(20), (std::vector<int>{18, 19}));
    m_renderer.Render(0);
    EXPECT_EQ(FilledRows(20), std::vector<int>{19});
}

} // namespace
