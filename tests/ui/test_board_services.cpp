// What the board windows take from the desktop besides their widgets: the
// sound plug-in as the program opens it (found in its folder, it makes a
// player of the embedded sounds; where there is none, the service stays
// silent; nothing is played, so the tests stay silent on any machine), and
// the preferences kept in the settings file between runs.
#include "preferences.h"
#include "sound_service.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;

class TestBoardServices : public QObject {
    Q_OBJECT
private slots:
    void loadsFromItsFolder()
    {
        PluginSoundService service({QStringLiteral(SOUND_PLUGIN_DIR)});
        QVERIFY(!service.loaded()); // nothing is loaded before a board asks
        service.prepare();
        QVERIFY(service.loaded());
        service.prepare(); // once is enough
        QVERIFY(service.loaded());
    }

    void silentWithoutThePlugin()
    {
        QTemporaryDir empty;
        PluginSoundService service({empty.path()});
        service.prepare();
        QVERIFY(!service.loaded());
        service.play(Sound::Roll); // nothing to play it with: nothing happens
        QVERIFY(!service.loaded());
    }

    // Gliding on and sound on until the player changes them; a change is
    // there for the next run.
    void preferencesLastBetweenRuns()
    {
        QStandardPaths::setTestModeEnabled(true); // a settings file of the tests' own
        QSettings(QStringLiteral("tavrin"), QStringLiteral("tavrin")).clear();
        {
            SettingsPreferences first;
            QVERIFY(first.animation());
            QVERIFY(!first.muted());
            first.setMuted(true);
            first.setAnimation(false);
        }
        SettingsPreferences next;
        QVERIFY(next.muted());
        QVERIFY(!next.animation());
        next.setMuted(false);
        QVERIFY(!SettingsPreferences().muted());
        QVERIFY(!SettingsPreferences().animation());
        QSettings(QStringLiteral("tavrin"), QStringLiteral("tavrin")).clear();
    }
};

QTEST_MAIN(TestBoardServices)
#include "test_board_services.moc"
