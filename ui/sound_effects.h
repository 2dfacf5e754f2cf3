// The boundary between the program and its sound plug-in. The plug-in
// (tavrin_sound, a shared module linking Qt Multimedia) is opened only when
// the first board window is built, so that the splash and the menu never
// load the audio libraries. Both sides compile this header; the plug-in
// exports one C function that makes its player.
#pragma once

namespace tavrin {

enum class Sound { Roll, Move, Capture, Finish, End };

// The embedded sound of each Sound, in the order of the enumeration.
inline constexpr const char *SoundSources[] = {
    "qrc:/sounds/roll.wav",   "qrc:/sounds/move.wav", "qrc:/sounds/capture.wav",
    "qrc:/sounds/finish.wav", "qrc:/sounds/end.wav",
};

class SoundEffects {
public:
    virtual ~SoundEffects() = default;
    // Starts `sound` at once, cutting short a run of the same sound.
    virtual void play(Sound sound) = 0;
};

// The plug-in's one export: a new player, owned by the caller.
using MakeSoundEffects = SoundEffects *();
inline constexpr const char *MakeSoundEffectsSymbol = "tavrinMakeSoundEffects";

} // namespace tavrin
