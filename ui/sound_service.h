// Sound effects for the board windows. A window asks the service for a
// sound; the program's service plays it through the sound plug-in, and the
// default service is silent, which is what tests and every other user of
// the windows get.
#pragma once

#include "sound_effects.h"

#include <QLibrary>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavrin {

class SoundService {
public:
    virtual ~SoundService() = default;
    // Gets ready to play: a board window calls this when it is built.
    virtual void prepare() {}
    virtual void play(Sound /*sound*/) {}
};

// Remembers what it was asked to play.
class RecordingSoundService final : public SoundService {
public:
    void play(Sound sound) override { played.push_back(sound); }
    std::vector<Sound> played;
};

// Plays through the sound plug-in, loaded on the first prepare() or play()
// from the first of `folders` that holds it (by default the program's own
// folder, then its library folder); silent when the plug-in cannot be loaded.
class PluginSoundService final : public SoundService {
public:
    explicit PluginSoundService(QStringList folders = {});
    ~PluginSoundService() override;
    void prepare() override;
    void play(Sound sound) override;
    bool loaded() const { return effects_ != nullptr; }

private:
    QStringList folders_;
    QLibrary library_;
    std::unique_ptr<SoundEffects> effects_;
    bool tried_ = false;
};

// The service the board windows use (the silent one unless replaced).
SoundService &soundService();
void setSoundService(SoundService *service); // nullptr restores the silent one

} // namespace tavrin
