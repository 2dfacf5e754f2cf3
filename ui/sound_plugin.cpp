// The sound plug-in: plays the embedded WAV files through Qt Multimedia.
// Each effect is made once and reused; when the machine has no audio
// device or sound server, Qt reports it and the effects stay silent.
#include "sound_effects.h"

#include <QSoundEffect>
#include <QUrl>

#include <array>
#include <memory>

namespace {

class QtSoundEffects final : public tavrin::SoundEffects {
public:
    QtSoundEffects()
    {
        for (std::size_t i = 0; i < effects_.size(); ++i) {
            effects_[i] = std::make_unique<QSoundEffect>();
            effects_[i]->setSource(QUrl(QString::fromLatin1(tavrin::SoundSources[i])));
        }
    }
    void play(tavrin::Sound sound) override
    {
        const auto i = std::size_t(sound);
        if (i < effects_.size())
            effects_[i]->play();
    }

private:
    std::array<std::unique_ptr<QSoundEffect>, std::size(tavrin::SoundSources)> effects_;
};

} // namespace

extern "C" Q_DECL_EXPORT tavrin::SoundEffects *tavrinMakeSoundEffects()
{
    return new QtSoundEffects;
}
