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
const QString PortMappingKey = QStringLiteral("network/portMapping");
const QString RouterAddressKey = QStringLiteral("network/routerAddress");
const QString RouterDescriptionKey = QStringLiteral("network/routerDescription");
const QString LanguageKey = QStringLiteral("ui/language");

void store(const QString &key, const QVariant &value)
{
    // The temporary QSettings is destroyed at the end of the statement, which writes the change
    // out.
    QSettings(SettingsOwner, SettingsOwner).setValue(key, value);
}

// When this is null, preferences() hands out the in-memory ones.
Preferences *current = nullptr;

} // namespace

void SettingsPreferences::read() const
{
    if (read_)
        return;
    // The flag is set first, so each cached value is loaded from the file only once per object.
    read_ = true;
    const QSettings file(SettingsOwner, SettingsOwner);
    // These defaults hold when a key is absent from the file.
    animation_ = file.value(AnimationKey, true).toBool();
    muted_ = file.value(MutedKey, false).toBool();
    zoom_ = file.value(ZoomKey, 100).toInt();
    portMapping_ = file.value(PortMappingKey, true).toBool();
}

bool SettingsPreferences::animation() const
{
    read();
    return animation_;
}

void SettingsPreferences::setAnimation(bool on)
{
    // read() fills the cache before the change, and the new value then replaces its entry and goes
    // straight to the file.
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

bool SettingsPreferences::portMapping() const
{
    read();
    return portMapping_;
}

void SettingsPreferences::setPortMapping(bool on)
{
    read();
    portMapping_ = on;
    store(PortMappingKey, on);
}

RouterAddress SettingsPreferences::router() const
{
    // The router's address is read from the file on each call, not cached.
    const QSettings file(SettingsOwner, SettingsOwner);
    RouterAddress router;
    // The address is capped at 64 characters. Anything that is not an IPv4 address, an IPv6 one
    // included, is cleared to a null address.
    router.natPmpGateway = QHostAddress(file.value(RouterAddressKey).toString().left(64));
    if (router.natPmpGateway.protocol() != QAbstractSocket::IPv4Protocol)
        router.natPmpGateway.clear();
    router.upnpDescriptionUrl = file.value(RouterDescriptionKey).toString().left(256);
    return router;
}

QString SettingsPreferences::language() const
{
    // The language is read on each call and capped at 8 characters; it is empty when the key is
    // absent.
    return QSettings(SettingsOwner, SettingsOwner).value(LanguageKey).toString().left(8);
}

void SettingsPreferences::setLanguage(const QString &code)
{
    store(LanguageKey, code);
}

Preferences &preferences()
{
    // The in-memory preferences are made on the first call and live to the program's end.
    static Preferences inMemory;
    return current ? *current : inMemory;
}

void setPreferences(Preferences *preferences)
{
    // The object is not owned here; the caller keeps it alive for as long as it is set.
    current = preferences;
}

} // namespace tavrin
