// The sound plug-in as the program opens it: found in its folder, it makes
// a player of the embedded sounds; where there is none, the service stays
// silent. Nothing is played, so the tests stay silent on any machine.
#include "sound_service.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;

class TestSoundPlugin : public QObject {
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
};

QTEST_MAIN(TestSoundPlugin)
#include "test_sound_plugin.moc"
