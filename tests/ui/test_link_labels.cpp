// What a seat's connection-state label shows for each state code, on the
// host's board and on every guest's.
#include "link_labels.h"

#include <QColor>
#include <QTest>

using namespace tavrin;

class TestLinkLabels : public QObject {
    Q_OBJECT
private slots:
    void table_data()
    {
        // Each row gives a state code and whether the seat's player is there, with the text and
        // colour the label must show.
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        const QColor green(0, 128, 0), grey(64, 64, 64), blue(0, 0, 255), magenta(255, 0, 255), orange(255, 128, 0),
            red(255, 0, 0), black(0, 0, 0);
        // Codes 0 and 7 depend on presence: both show the same green text when the player is
        // there. Otherwise 0 gives the grey idle label and 7 gives orange. The other codes give
        // the same label whatever the presence.
        QTest::newRow("closed, present") << 0 << true << QStringLiteral("فعال شد") << green;
        QTest::newRow("closed, empty") << 0 << false << QStringLiteral("غيرفعال") << grey;
        QTest::newRow("open") << 1 << false << QStringLiteral("ارتباط باز شد") << blue;
        QTest::newRow("listening") << 2 << true << QStringLiteral("درحال فراخواني") << magenta;
        QTest::newRow("pending") << 3 << false << QStringLiteral("ارتباط معلق شد") << blue;
        QTest::newRow("resolving") << 4 << true << QStringLiteral("درحال تصميم گيري") << blue;
        QTest::newRow("resolved") << 5 << false << QStringLiteral("تصميم گيري شد") << blue;
        QTest::newRow("connecting") << 6 << true << QStringLiteral("درحال اتصال") << magenta;
        QTest::newRow("connected, present") << 7 << true << QStringLiteral("فعال شد") << green;
        QTest::newRow("connected, not yet") << 7 << false << QStringLiteral("متصل شد") << orange;
        // Code 8, and any code outside 0 to 9, shows no text, in black.
        QTest::newRow("closing") << 8 << true << QString() << black;
        QTest::newRow("error") << 9 << false << QStringLiteral("ارتباط خطا دارد") << red;
        QTest::newRow("no such code") << 200 << true << QString() << black;
    }
    void table()
    {
        QFETCH(int, code);
        QFETCH(bool, present);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        // Text and colour are compared together as one LinkLabel.
        QCOMPARE(linkLabel(code, present), (LinkLabel{text, colour}));
    }

    void everySeatStartsIdle()
    {
        // The idle label is exactly what code 0 gives for a seat with no player.
        QCOMPARE(idleLinkLabel(), (LinkLabel{QStringLiteral("غيرفعال"), QColor(64, 64, 64)}));
        QCOMPARE(linkLabel(0, false), idleLinkLabel());
    }

    // A seat the host's computer plays says so, whatever its connection
    // does; any other seat shows its connection's state.
    void aSeatTheComputerPlaysSaysSo()
    {
        const LinkLabel computer{QStringLiteral("رايانه بازي مي\u200Cكند"), QColor(31, 78, 156)};
        QCOMPARE(computerLinkLabel(), computer);
        // Every code from 0 to 9 is tried with both presence values. With the third field set, the
        // label is always the computer's; with it clear, the result matches the two-argument form.
        for (int code = 0; code <= 9; ++code) {
            for (const bool present : {false, true}) {
                QCOMPARE(linkLabel(SeatLink{code, present, true}), computer);
                QCOMPARE(linkLabel(SeatLink{code, present, false}), linkLabel(code, present));
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestLinkLabels)
#include "test_link_labels.moc"
