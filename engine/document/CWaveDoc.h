#pragma once
// The open document: which working file is current, what is selected and how
// it is zoomed. Copied by value between the view, the edit actions and the
// result records; no lock of its own.
#include "engine/document/CWaveFile.h"

class CWaveDoc {
public:
    CWaveDoc() = default;
    // Copies take every field, owners included, but not the peak pool or the
    // building flag.
    CWaveDoc(const CWaveDoc& other) = default;
    CWaveDoc& operator=(const CWaveDoc& other) = default;
    // The same copy, keeping this document's owners (installing an imported document).
    CWaveDoc& AssignKeepingOwners(const CWaveDoc& other);

    // Sets the owner of the document and of its file.
    void SetOwner(ICallbackConnectUI* owner);
    ICallbackConnectUI* GetOwner() const { return m_owner; }

    bool OpenPcm(const std::wstring& path, int rate, int channels);
    void BuildBlocks(bool force, float widthPx);
    void SetZoom(float zoom);
    void GetColumns(std::vector<CRangeSample>& columns, std::int64_t firstPixel, int count) const;
    std::pair<std::uint64_t, std::uint64_t> PixelToFrames(std::uint64_t pixel) const;
    std::pair<std::uint64_t, std::uint64_t> FramesToPixels(std::uint64_t a, std::uint64_t b) const;

    CWaveFile& File() { return m_file; }
    const CWaveFile& File() const { return m_file; }

    // Both ends inclusive; after a drag to the left the end lies before the start.
    std::int64_t GetSelStart() const { return m_selStart; }
    std::int64_t GetSelEnd() const { return m_selEnd; }
    void SetSelection(std::int64_t start, std::int64_t end);

    float GetZoom() const { return m_zoom; }
    float GetMaxZoom() const { return CWaveFile::kMaxZoom; }
    // One frame per pixel.
    float GetMinZoom() const;
    double GetVirtualWidth() const { return m_virtualWidth; }

private:
    void UpdateVirtualWidth();

    ICallbackConnectUI* m_owner = nullptr;
    CWaveFile m_file;
    std::int64_t m_selStart = 0;
    std::int64_t m_selEnd = 0;
    float m_zoom = CWaveFile::kMaxZoom; // peak blocks per pixel
    double m_virtualWidth = 0.0;        // pixels of the whole document at this zoom
};
