// Finding and loading the sound plug-in.
#include "sound_service.h"

#include <QCoreApplication>
#include <QDir>

namespace tavrin {

PluginSoundService::PluginSoundService(QStringList folders) : folders_(std::move(folders))
{
    if (folders_.isEmpty()) {
        // Beside the program in a build tree; in the library folder once installed.
        const QDir programDir(QCoreApplication::applicationDirPath());
        folders_ = QStringList{programDir.path(), programDir.filePath(QStringLiteral(TAVRIN_SOUND_PLUGIN_DIR))};
    }
}

PluginSoundService::~PluginSoundService()
{
    // The player's code lives in the plug-in: it goes first. The library
    // itself stays loaded until the process ends.
    effects_.reset();
}

void PluginSoundService::prepare()
{
    if (tried_)
        return;
    tried_ = true;
    for (const QString &folder : std::as_const(folders_)) {
        library_.setFileName(QDir(folder).filePath(QStringLiteral("tavrin_sound")));
        if (library_.load())
            break;
    }
    if (auto make = reinterpret_cast<MakeSoundEffects *>(library_.resolve(MakeSoundEffectsSymbol)))
        effects_.reset(make());
}

void PluginSoundService::play(Sound sound)
{
    prepare();
    if (effects_)
        effects_->play(sound);
}

namespace {
SoundService *current = nullptr;
}

SoundService &soundService()
{
    static SoundService silent;
    return current ? *current : silent;
}

void setSoundService(SoundService *service)
{
    current = service;
}

} // namespace tavrin
