/*
 * Changes the tempo or pitch of the selection through a SoundTouch stream, after checking the
 * document format against the library's limits. The processed frames replace the selection and
 * become it.
 */
#include "engine/actions/CActionSoundTouch.h"

#include "engine/actions/CSoundTouchStream.h"

bool CActionSoundTouch::FitsTheLibrary() {
    if (!CSoundTouchStream::IsChannelCountAllowed(Channels()))
        return Refuse(L"Tempo and pitch can be changed for at most 16 channels.");
    return CSoundTouchStream::IsRateAllowed(Rate()) ||
           Refuse(L"Tempo and pitch changes work on audio of at most 192 kHz.");
}

int CActionSoundTouch::Do() {
    constexpr unsigned kChunkFrames = 131072;
    if (!HasUsableFormat() || !FitsTheLibrary())
        return Fail();
    PostProgress(0);
    // Each setter runs only when its bit is set in mode: 3 sets both, and 0 sets neither, so the
    // stream runs with its setup alone.
    CSoundTouchStream stream;
    // A value outside the dialogs' limits is a failed edit.
    const bool ready = stream.Setup(Rate(), Channels()) &&
                       (!(mode & kTempo) || stream.SetTempo(tempoChange)) &&
                       (!(mode & kPitch) || stream.SetPitch(pitchChange));
    if (!ready)
        return Fail(L"The tempo or pitch change is out of range.");
    return RunStream(stream, L"CPitchOut", kChunkFrames, true);
}
