#include "view/CRenderFlowingD2D.h"

#include "engine/document/CWaveDoc.h"
#include "view/TrackTestDoc.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace {

// The gradient renderer on a mono document of pairs of samples, one pair per
// pixel column.
class RenderFlowingD2DTest : public ::testing::Test {
protected:
    void SetUp() override { m_renderer.SetDocument(&m_doc); }

    void Open(std::int16_t high, std::int16_t low, std::size_t columns) {
        std::vector<std::int16_t> samples;
        for (std::size_t i = 0; i < columns; ++i)
            samples.insert(samples.end(), {high, low});
        ASSERT_TRUE(OpenMonoPcm(m_doc, m_dir.filePath("doc.pcm").toStdString(), samples));
        m_doc.SetZoom(2.0f);
    }

    int Alpha(int x, int y) const { return qAlpha(m_renderer.GetBitmap()->pixel(x, y)); }

    QTemporaryDir m_dir;
    CWaveDoc m_doc;
    CRenderFlowingD2D m_renderer;
};

TEST_F(RenderFlowingD2DTest, NothingToDrawWithoutDocumentOrPicture) {
    Open(0, 0, 100);
    EXPECT_FALSE(m_renderer.Render(0)); // before the first Resize
    EXPECT_EQ(m_renderer.GetBitmap(), nullptr);
    ASSERT_TRUE(m_renderer.Resize(40, 20));
    m_renderer.SetDocument(nullptr);
    EXPECT_FALSE(m_renderer.Render(0));
    EXPECT_TRUE(m_renderer.SetColor(static_cast<int>(0xFF102030)));
}

TEST_F(RenderFlowingD2DTest, SilenceIsABandOnePixelHighAboveTheMiddle) {
    Open(0, 0, 100);
    ASSERT_TRUE(m_renderer.Resize(50, 21)); // middle at 10
    ASSERT_TRUE(m_renderer.Render(0));
    for (int x = 0; x < 49; ++x)
        for (int y = 0; y < 21; ++y)
            EXPECT_EQ(Alpha(x, y) > 0, y == 9) << x << ", " << y;
}

// Full scale fills the whole height: the colour's own alpha at the middle line,
// 0.6 of it at the top and bottom edges.
TEST_F(RenderFlowingD2DTest, GradientIsStrongestAtTheMiddleLine) {
    Open(32767, -32768, 100);
    ASSERT_TRUE(m_renderer.Resize(40, 100));
    ASSERT_TRUE(m_renderer.Render(0));
    const QRgb middle = m_renderer.GetBitmap()->pixel(10, 50);
    EXPECT_NEAR(qAlpha(middle), 255, 2);
    EXPECT_NEAR(qGreen(qUnpremultiply(middle)), qGreen(CRenderFlowingD2D::kDefaultColour), 2);
    EXPECT_NEAR(Alpha(10, 0), 0.6 * 255, 4);
    EXPECT_NEAR(Alpha(10, 99), 0.6 * 255, 4);
    EXPECT_GT(Alpha(10, 25), Alpha(10, 0));

    // A colour of half alpha halves every row.
    ASSERT_TRUE(m_renderer.SetColor(static_cast<int>(0x800000FF)));
    ASSERT_TRUE(m_renderer.Render(0));
    EXPECT_NEAR(Alpha(10, 50), 128, 1);
    EXPECT_NEAR(Alpha(10, 0), 0.6 * 128, 4);
}

TEST_F(RenderFlowingD2DTest, ResizeRefusesEmptySizesAndKeepsThePicture) {
    Open(0, 0, 100);
    ASSERT_TRUE(m_renderer.Resize(50, 21));
    ASSERT_TRUE(m_renderer.Render(0));
    const QImage drawn = m_renderer.GetBitmap()->copy();
    for (const auto& [width, height] : {std::pair{0, 20}, {50, 0}, {-1, 20}, {50, -30}}) {
        EXPECT_FALSE(m_renderer.Resize(width, height)) << width << " x " << height;
        EXPECT_EQ(*m_renderer.GetBitmap(), drawn);
        EXPECT_TRUE(m_renderer.Render(0)); // the surface is still there
    }
    ASSERT_TRUE(m_renderer.Resize(100, 42));
    EXPECT_EQ(m_renderer.GetBitmap()->size(), QSize(100, 42));
}

} // namespace
