#include "engine/actions/CActionSoundTouch.h"

#include "engine/actions/CSoundTouchStream.h"

int CActionSoundTouch::Do() {
    constexpr unsigned kChunkFrames = 131072;
    PostProgress(0);
    CSoundTouchStream stream;
    // A value outside the dialogs' limits or a channel count the library refuses
    // is a failed edit.
    const bool ready = stream.Setup(Rate(), Channels()) &&
                       (!(mode & kTempo) || stream.SetTempo(tempoChange)) &&
                       (!(mode & kPitch) || stream.SetPitch(pitchChange));
    if (!ready) {
        m_errorText = CSoundTouchStream::IsChannelCountAllowed(Channels())
                          ? L"The tempo or pitch change is out of range."
                          : L"Tempo and pitch can be changed for at most 16 channels.";
        return Fail();
    }
    return RunStream(stream, L"CPitchOut", kChunkFrames, true);
}
