// The board windows' preferences and their settings file.
#include "preferences.h"

#include <QSettings>

namespace tavrin {

namespace {

// ~/.config/tavrin/tavrin.conf on Linux.
const QString SettingsOwner = QStringLiteral("tavrin");
const QString AnimationKey = QStringLiteral("board/animation");
const QString MutedKey = QStringLiteral("board/muted");
const QString ZoomKey = QStringLiteral("board/zoom");

void store(const QString &key, const QVariant &value)
{
    QSettings(SettingsOwner, SettingsOwner).setValue(key, value);
}

Preferences *current = nullptr;

} // namespace

void SettingsPreferences::read() const
{
    if (read_)
        return;
    read_ = true;
    const QSettings file(SettingsOwner, SettingsOwner);
    animation_ = file.value(AnimationKey, true).toBool();
    muted_ = file.value(MutedKey, false).toBool();
    zoom_ = file.value(ZoomKey, 100).toInt();
}

bool SettingsPreferences::animation() const
{
    read();
    return animation_;
}

void SettingsPreferences::setAnimation(bool on)
{
    read();
    animation_ = on;
    store(AnimationKey, on);
}

bool SettingsPreferences::muted() const
{
    read();
    return muted_;
}

void SettingsPreferences::setMuted(bool on)
{
    read();
    muted_ = on;
    store(MutedKey, on);
}

int SettingsPreferences::boardZoom() const
{
    read();
    return zoom_;
}

void SettingsPreferences::setBoardZoom(int percent)
{
    read();
    zoom_ = percent;
    store(ZoomKey, percent);
}

Preferences &preferences()
{
    static Preferences inMemory;
    return current ? *current : inMemory;
}

void setPreferences(Preferences *preferences)
{
    current = preferences;
}

} // namespace tavrin
