/*
 * Wraps one CWaveFile with the view's zoom and selection: zoom-dependent calls pass m_zoom to the
 * file, and BuildBlocks and SetZoom both refresh the cached virtual width, which depends on
 * frames, samples per block and zoom.
 */
#include "engine/document/CWaveDoc.h"

#include "engine/document/SaturatingCast.h"

#include <algorithm>

CWaveDoc& CWaveDoc::AssignKeepingOwners(const CWaveDoc& other) {
    // The owners are read before the copy overwrites them and put back after it, so the copied
    // fields arrive while callbacks still reach this document's owners.
    ICallbackConnectUI* owner = m_owner;
    ICallbackConnectUI* fileOwner = m_file.GetOwner();
    *this = other;
    m_owner = owner;
    m_file.SetOwner(fileOwner);
    return *this;
}

void CWaveDoc::SetOwner(ICallbackConnectUI* owner) {
    m_owner = owner;
    m_file.SetOwner(owner);
}

bool CWaveDoc::OpenPcm(const std::wstring& path, int rate, int channels) {
    return m_file.OpenPcm(path, rate, channels);
}

void CWaveDoc::BuildBlocks(bool force, float widthPx) {
    m_file.BuildBlocks(force, SaturatingCast<int>(widthPx)); // NaN builds for width 0
    UpdateVirtualWidth();
}

void CWaveDoc::SetZoom(float zoom) {
    m_zoom = zoom;
    UpdateVirtualWidth();
}

void CWaveDoc::GetColumns(std::vector<CRangeSample>& columns, std::int64_t firstPixel,
                          int count) const {
    m_file.GetColumns(columns, m_zoom, firstPixel, count);
}

std::pair<std::uint64_t, std::uint64_t> CWaveDoc::PixelToFrames(std::uint64_t pixel) const {
    return m_file.PixelToFrames(static_cast<double>(pixel), m_zoom);
}

std::pair<std::uint64_t, std::uint64_t> CWaveDoc::FramesToPixels(std::uint64_t a,
                                                                 std::uint64_t b) const {
    return m_file.FramesToPixels(a, b, m_zoom);
}

void CWaveDoc::SetSelection(std::int64_t start, std::int64_t end) {
    m_selStart = start;
    m_selEnd = end;
}

float CWaveDoc::GetMinZoom() const {
    return 1.0f / static_cast<float>(std::max(1, m_file.GetSamplesPerBlock()));
}

void CWaveDoc::UpdateVirtualWidth() {
    // At zoom 1 and above the width is peak records over zoom, below it frames over frames per
    // pixel: 1,000,000 frames at 500 per block give 1000 pixels at zoom 2 and 4000 at zoom 0.5.
    const double frames = static_cast<double>(m_file.GetFrames());
    const double perBlock = std::max(1, m_file.GetSamplesPerBlock());
    m_virtualWidth = m_zoom >= 1.0f ? frames / perBlock / m_zoom
                                    : frames / std::max(1.0, m_file.FramesPerPixel(m_zoom));
}
