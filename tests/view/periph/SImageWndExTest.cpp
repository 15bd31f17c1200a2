/*
 * Checks the SImageWndEx image control: how it reads its attributes, how file addresses become
 * local paths, how a single file load posts its result, the circle shape, what a failed or empty
 * load leaves shown, and how a skin is placed when its ratio is kept. The fixture builds a 40 x 40
 * control inside a CImageHost from a test layout. The host counts the loads handed back to it in
 * `delivered`, and `WaitDelivered` polls that count. Pictures are written into a scratch folder
 * and reach the control as fully encoded file URLs.
 */
#include "ImageTestUtil.h"
#include "foundation/ScratchFolder.h"
#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"
#include "platform/messages/RecordingTarget.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QUrl>

namespace {

class ImageWndExTest : public ::testing::Test {
protected:
    // The class is registered once per suite so that the imgex tag in every layout built by Create
    // resolves to SImageWndEx.
    static void SetUpTestSuite() { TestApp()->RegisterWindowClass<SImageWndEx>(); }

    // A 40 x 40 control in a host that hands loads on.
    void Create(const std::string& attrs = "") {
        // The caller's attributes are pasted into the same element after the fixed url_retries, so
        // they are passed as raw attribute text such as shape="circle".
        AddTestLayout(L"imgex", "",
                      "<imgex name=\"img\" pos=\"0,0,40,40\" url_retries=\"2\" " + attrs + "/>");
        host = std::make_unique<CImageHost>(L"LAYOUT:imgex");
        // ASSERT inside a void helper only returns from Create, so a failed build leaves `image`
        // null and the test must not go on using it.
        ASSERT_NE(host->Create(), 0u);
        image = host->FindChildByName2<SImageWndEx>(L"img");
        ASSERT_TRUE(image);
    }
    // Returns the full path of the written file so a test can turn it into a file URL with
    // FileUrl.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        folder.WriteFile(name, bytes);
        return folder.Path(name);
    }
    // Uses >= so extra deliveries still count as success; returns false if SpinUntil gives up at
    // the 20000 limit it is passed.
    bool WaitDelivered(int count) {
        return SpinUntil([&] { return host->delivered >= count; }, 20000);
    }

    // Members are destroyed in reverse order, so host and its control go before the folder that
    // holds their files.
    ScratchFolder folder;
    std::unique_ptr<CImageHost> host;
    SImageWndEx* image = nullptr;
};

// The cases run in order against one control, so a refused value leaves the previous one readable.
// "best" keeps the 3 set by "high", and "square" keeps the 0 set by "circle". Names match
// regardless of case (FILTER, Url_Retries), numbers may be hex ("0x10" reads 16), any non-zero
// url_changeLoad reads as on ("7" gives 1), and keepAspect accepts "yes".
TEST_F(ImageWndExTest, AttributesReadTheirValuesAndRefuseUnknownNames) {
    Create();
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        bool known;
        std::function<int()> read;
        int expected;
    };
    const Case cases[] = {
        {L"filter", L"high", true, [&] { return image->GetFilter(); }, 3},
        {L"filter", L"best", false, [&] { return image->GetFilter(); }, 3},
        {L"FILTER", L"low", true, [&] { return image->GetFilter(); }, 1},
        {L"filter", L"none", true, [&] { return image->GetFilter(); }, 0},
        {L"shape", L"circle", true, [&] { return image->GetShape(); }, 0},
        {L"shape", L"square", false, [&] { return image->GetShape(); }, 0},
        {L"shape", L"none", true, [&] { return image->GetShape(); }, 1},
        {L"url_toconn", L"0x10", true, [&] { return image->GetLoadSettings().connectTimeoutMs; },
         16},
        {L"url_torecv", L"250", true, [&] { return image->GetLoadSettings().receiveTimeoutMs; },
         250},
        {L"Url_Retries", L"5", true, [&] { return image->GetLoadSettings().retries; }, 5},
        {L"url_changeLoad", L"0x0", true, [&] { return int(image->IsChangeLoad()); }, 0},
        {L"url_changeLoad", L"7", true, [&] { return int(image->IsChangeLoad()); }, 1},
        {L"keepAspect", L"false", true, [&] { return int(image->IsKeepAspect()); }, 0},
        {L"keepAspect", L"yes", true, [&] { return int(image->IsKeepAspect()); }, 1},
        {L"keepAspect", L"0", true, [&] { return int(image->IsKeepAspect()); }, 0},
        {L"iconIndex", L"0x2", true, [&] { return image->GetIconIndex(); }, 2},
        {L"tile", L"2", true, [&] { return image->GetTileMode(); }, 2},
    };
    for (const Case& c : cases) {
        // SetAttribute must report whether it knew the name; the streamed name=value pair labels a
        // failing case.
        EXPECT_EQ(image->SetAttribute(c.name, c.value), c.known) << c.name << "=" << c.value;
        EXPECT_EQ(c.read(), c.expected) << c.name << "=" << c.value;
    }
}

TEST_F(ImageWndExTest, FileAddressesNameOnlyLocalAbsolutePaths) {
    const struct {
        const wchar_t* url;
        const char* path;
    } cases[] = {
        {L"file:///home/a.png", "/home/a.png"},
        {L"FILE:///home/a.png", "/home/a.png"},
        {L"file://localhost/home/a b.png", "/home/a b.png"},
        {L"file:///tmp/%C3%BC%20x.png", "/tmp/\xC3\xBC x.png"},
        {L"file:///tmp/file:///x.png", "/tmp/file:///x.png"},
        {L"file://home/a.png", ""},
        {L"file:a.png", ""},
        {L"file://", ""},
        {L"file:///a%00b.png", ""},
        {L"http://x/a.png", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUrlToPath(c.url), c.path) << c.url;
}

// FullyEncoded percent-encodes characters such as the space in "a b.png", so every load in these
// tests passes through the loader's decoding.
std::wstring FileUrl(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path))
        .toString(QUrl::FullyEncoded)
        .toStdWString();
}

// A load posts once to its window; a relative form is retried and posts nothing.
TEST_F(ImageWndExTest, FileLoadsPostOnceAndRelativeFormsFail) {
    const std::string path = WriteFile("a b.png", PngBytes(8, 6));
    CRecordingTarget window;
    auto picture = std::make_shared<CASyncBitmap>();
    // Run executes the load on the calling thread; the 42 is carried back as the posted message's
    // lParam.
    CLoadFile good(FileUrl(path), picture, window.Handle(), 42, CLoadSettings{});
    ASSERT_TRUE(good.Run());
    EXPECT_EQ(picture->Picture().size(), QSize(8, 6));
    // Pump delivers the posted message so Messages can see it; the picture itself is already set
    // once Run returns.
    window.Pump();
    ASSERT_EQ(window.Messages(UM_IMAGE_LOADED).size(), 1u);
    EXPECT_EQ(window.Messages(UM_IMAGE_LOADED)[0].lParam, 42);

    window.Clear();
    const std::string relative = "file://" + path.substr(1); // the first folder becomes a host
    for (const std::wstring& url : {Utf8ToWide(relative), std::wstring(L"file:a.png")}) {
        CLoadFile bad(url, picture, window.Handle(), 42, CLoadSettings{});
        EXPECT_FALSE(bad.Run());
    }
    // After pumping, the two failed runs must have posted nothing, and the shared picture must
    // still hold the 8 x 6 image from the good load.
    window.Pump();
    EXPECT_TRUE(window.All().empty());
    EXPECT_EQ(picture->Picture().size(), QSize(8, 6));
}

// Every corner of the 40 x 40 result, and (4, 4), lies outside the inscribed ellipse and must be
// fully transparent. The centre and (20, 1), just inside the top edge, keep the source's red. The
// result is premultiplied ARGB.
TEST_F(ImageWndExTest, CircleShapeCutsThePictureToItsEllipse) {
    const std::string path = WriteFile("square.png", PngBytes(40, 40));
    Create("shape=\"circle\" filter=\"high\"");
    image->LoadUrl(FileUrl(path));
    ASSERT_TRUE(WaitDelivered(1));
    const QImage picture = image->GetPicture();
    ASSERT_EQ(picture.size(), QSize(40, 40));
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    for (QPoint corner : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 39), QPoint(39, 39), QPoint(4, 4)})
        EXPECT_EQ(qAlpha(picture.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(picture.pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(20, 1), qRgb(255, 0, 0));
}

// A failed decode keeps the shown picture; only an empty address releases it.
TEST_F(ImageWndExTest, FailedLoadKeepsThePictureAndAnEmptyUrlReleasesIt) {
    const std::string good = WriteFile("good.png", PngBytes(5, 5));
    const std::string garbage = WriteFile("garbage.png", "not a picture");
    Create();
    image->LoadUrl(FileUrl(good));
    ASSERT_TRUE(WaitDelivered(1));
    image->LoadUrl(FileUrl(garbage));
    // Loads run in order, so waiting for a second delivery also means the garbage load has
    // finished; `delivered` being exactly 2 shows the failed load delivered nothing.
    image->LoadUrl(FileUrl(good)); // runs after the failed one
    ASSERT_TRUE(WaitDelivered(2));
    EXPECT_EQ(host->delivered, 2);
    EXPECT_EQ(image->GetPicture().size(), QSize(5, 5));

    // The release is checked immediately, without waiting, so an empty address clears the picture
    // synchronously.
    image->LoadUrl(L"");
    EXPECT_TRUE(image->GetPicture().isNull());
}

// The skin is drawn at its own size, centred, when it fits; fitted keeping its
// ratio when it does not.
TEST_F(ImageWndExTest, KeepSkinRatioFitsTheSkinOrCentresItAtItsOwnSize) {
    // The two PNGs are registered as resources and named by imglist entries, so the control's skin
    // attribute can refer to them.
    TestResources().Add(L"png", L"imgex_small", QByteArray::fromStdString(PngBytes(10, 10)));
    TestResources().Add(L"png", L"imgex_wide", QByteArray::fromStdString(PngBytes(80, 40)));
    pugi::xml_document doc;
    doc.load_string("<skin><imglist name=\"imgex_small\" src=\"png:imgex_small\"/>"
                    "<imglist name=\"imgex_wide\" src=\"png:imgex_wide\"/></skin>");
    TestApp()->LoadSkins(doc.child("skin"));
    const struct {
        const char* skin;
        QRect drawn;
    } cases[] = {{"imgex_small", QRect(15, 15, 10, 10)}, {"imgex_wide", QRect(0, 10, 40, 20)}};
    for (const auto& c : cases) {
        Create(std::string("keepSkinRatio=\"1\" skin=\"") + c.skin + "\"");
        QImage canvas(40, 40, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        image->Draw(painter);
        painter.end();
        // Every third pixel is sampled: it must be red exactly where it falls inside the expected
        // rectangle, and the white fill everywhere else.
        for (int y = 0; y < 40; y += 3)
            for (int x = 0; x < 40; x += 3)
                EXPECT_EQ(canvas.pixel(x, y) == qRgb(255, 0, 0), c.drawn.contains(x, y))
                    << c.skin << " " << x << "," << y;
    }
}

} // namespace
