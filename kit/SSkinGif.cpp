/*
 * Decodes every frame of an animation once, as premultiplied ARGB images, each with its own delay,
 * and serves them by state number. Load fetches the bytes of the "src" resource and hands them to
 * LoadFromData. LoadFromData fills the two vectors together, one entry each per frame, so they
 * always have the same length. Draw, Size and FrameDelay only read those vectors, and Wrap maps
 * any index into their range, negative ones included.
 */
#include "kit/SSkinGif.h"

#include "foundation/TextConvert.h"
#include "kit/SApplication.h"
#include "kit/SLayoutSize.h"

#include <QBuffer>
#include <QImageReader>

namespace {
// Files that ask for no delay or next to none are shown at the pace browsers
// use for them, so a loop never spins the UI thread.
constexpr int kFastestDelayMs = 10;
constexpr int kDefaultDelayMs = 100;
} // namespace

bool SSkinGif::Load(pugi::xml_node node) {
    QByteArray data;
    const SStringW src = Utf8ToWide(node.attribute("src").as_string());
    return SApplication::Instance()->GetRawBuffer(src, data) && LoadFromData(data);
}

bool SSkinGif::LoadFromData(const QByteArray& data) {
    // Both vectors are emptied first, so a failed reload leaves no frames from an earlier load
    // behind.
    m_frames.clear();
    m_delays.clear();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
        // The reader's delay is taken after each read and stored with that frame.
        const int delay = reader.nextImageDelay();
        m_frames.push_back(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // A delay of 10 ms or less becomes 100 ms: 0 and 10 both show for 100 ms, while 20 stays
        // 20.
        m_delays.push_back(delay <= kFastestDelayMs ? kDefaultDelayMs : delay);
        if (!reader.canRead())
            break;
    }
    return !m_frames.empty();
}

int SSkinGif::Wrap(int frame) const {
    const int count = States();
    // The double modulo keeps negative indices in range: with 4 frames, -1 gives ((-1 % 4) + 4) %
    // 4 = 3. With no frames the result is 0 instead of a division by zero.
    return count ? ((frame % count) + count) % count : 0;
}

void SSkinGif::Draw(QPainter& p, const QRect& rc, int state, int) const {
    if (!m_frames.empty())
        p.drawImage(rc, m_frames[size_t(Wrap(state))]);
}

QSize SSkinGif::Size(int scale) const {
    if (m_frames.empty())
        return {};
    const QSize size = m_frames.front().size();
    // The first frame's pixel size is taken as dp and scaled like any other layout size.
    return {DpToPx(size.width(), scale), DpToPx(size.height(), scale)};
}

int SSkinGif::FrameDelay(int frame) const {
    return m_delays.empty() ? 0 : m_delays[size_t(Wrap(frame))];
}
