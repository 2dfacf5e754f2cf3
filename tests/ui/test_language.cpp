// The program in Persian and in English: which language a desktop gets, the
// direction and the key texts of every screen in each, and the choice made
// in the about panel, which rebuilds the menu in the other language.
#include "menu_fixture.h"

#include "board_accessibility.h"
#include "board_help.h"
#include "host_setup_panel.h"
#include "hotseat_board.h"
#include "info_panels.h"
#include "join_setup_panel.h"
#include "language.h"
#include "link_labels.h"
#include "local_game.h"
#include "local_setup_panel.h"
#include "played_game.h"
#include "preferences.h"
#include "replay_viewer.h"
#include "resume_offer.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBrowser>

using namespace tavrin;
using namespace tavrin::testing;

// Lets Language travel through QTest data columns and QFETCH, since addColumn and QFETCH only
// accept types registered with the meta-type system.
Q_DECLARE_METATYPE(tavrin::Language)

namespace {

// Tells whether the text holds any character from the Unicode Arabic block, U+0600 to U+06FF,
// where Persian letters lie. The message test uses it to tell a translated Qt button from an
// English one without spelling the text out.
bool hasPersianLetters(const QString &text)
{
    return text.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]")));
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT

private slots:
    // The bundled fonts are registered once, before any widget of this class is made.
    void initTestCase() { registerBundledFonts(); }
    // QtTest runs this after every test function and after every data row. A row that switched to
    // English therefore leaves the next one in Persian, which aboutPanelSwitches takes as its
    // starting language.
    void cleanup() { applyLanguage(Language::Persian); }

    // Each row lists the desktop's preferred tags in order. The first tag that is English or
    // Persian decides, and Persian is the answer when none does. For example, with "de-DE",
    // "en-GB", "fa-IR" the German tag is passed over and "en-GB" gives English before "fa-IR" is
    // reached.
    void desktopLanguages_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<Language>("expected");
        QTest::newRow("English desktop") << QStringList{"en-US", "en"} << Language::English;
        QTest::newRow("Persian desktop") << QStringList{"fa-IR", "fa"} << Language::Persian;
        QTest::newRow("English before Persian") << QStringList{"de-DE", "en-GB", "fa-IR"} << Language::English;
        QTest::newRow("Persian before English") << QStringList{"fa", "en-US"} << Language::Persian;
        // An underscore separator is read like a hyphen, so "en_AU" counts as English.
        QTest::newRow("underscore form") << QStringList{"en_AU"} << Language::English;
        QTest::newRow("neither") << QStringList{"de-DE", "fr"} << Language::Persian;
        // With no usable tag, whether the "C" locale or an empty list, the choice falls back to
        // Persian.
        QTest::newRow("C locale") << QStringList{"C"} << Language::Persian;
        QTest::newRow("none at all") << QStringList{} << Language::Persian;
        // "eng" is not taken as English, so it is passed over and the later "fa" decides.
        QTest::newRow("English-like tag") << QStringList{"eng", "fa"} << Language::Persian;
    }
    void desktopLanguages()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(Language, expected);
        // desktopLanguage takes the tag list as an argument, so no row has to change the real
        // locale.
        QCOMPARE(desktopLanguage(uiLanguages), expected);
    }

    // --lang wins over the remembered choice, which wins over the desktop.
    void startLanguages_data()
    {
        // The first argument is the program's own name, as in argv; only what follows it is looked
        // at.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QStringList>("desktop");
        QTest::addColumn<Language>("expected");
        // Whether languageArgument must report a --lang value it does not recognise.
        QTest::addColumn<bool>("unknown");
        const QStringList english{"en-US"}, persian{"fa-IR"};
        QTest::newRow("desktop") << QStringList{"tavrin"} << QString() << english << Language::English << false;
        QTest::newRow("remembered over desktop")
            << QStringList{"tavrin"} << "fa" << english << Language::Persian << false;
        QTest::newRow("--lang over both")
            << QStringList{"tavrin", "--lang", "en"} << "fa" << persian << Language::English << false;
        QTest::newRow("--lang= form") << QStringList{"tavrin", "--lang=fa"} << "en" << english << Language::Persian
                                      << false;
        QTest::newRow("--lang with a file after")
            << QStringList{"tavrin", "--lang", "fa", "game.tavrin"} << "en" << english << Language::Persian << false;
        // "de" is reported as unknown and then ignored. The remembered "en" decides over the
        // Persian desktop.
        QTest::newRow("unknown --lang falls through")
            << QStringList{"tavrin", "--lang", "de"} << "en" << persian << Language::English << true;
        // A trailing --lang with nothing after it is neither an error nor an unknown value. With
        // nothing remembered, the English desktop decides.
        QTest::newRow("--lang without a value")
            << QStringList{"tavrin", "--lang"} << QString() << english << Language::English << false;
        // A bare "en" without --lang is not read as a language. The Persian desktop therefore
        // decides.
        QTest::newRow("file named like a code")
            << QStringList{"tavrin", "en"} << QString() << persian << Language::Persian << false;
        // An unrecognised remembered value is ignored like an empty one, leaving the desktop to
        // decide.
        QTest::newRow("remembered junk") << QStringList{"tavrin"} << "xx" << persian << Language::Persian << false;
    }
    void startLanguages()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, remembered);
        QFETCH(QStringList, desktop);
        QFETCH(Language, expected);
        QFETCH(bool, unknown);
        QCOMPARE(startLanguage(arguments, remembered, desktop), expected);
        // The flag starts as the opposite of the expected answer. The comparison after the call
        // then passes only if languageArgument wrote the flag itself, whichever way it points.
        bool seenUnknown = !unknown;
        languageArgument(arguments, &seenUnknown);
        QCOMPARE(seenUnknown, unknown);
    }

    // Every screen's direction and a few of its texts, in each language.
    void screens_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QStringList>("menuTexts");  // entry 1, exit question, local Start, idle status, about OK
        QTest::addColumn<QStringList>("boardTexts"); // roll button, sound tip, turn line of seat 1
        QTest::addColumn<QString>("number");         // 14 as shown
        QTest::addColumn<QString>("badge");          // the winner's badge picture
        // The host panel's computers, the join panel's host caption, the
        // replay's play button and place, the resume offer's title, the rules' title.
        QTest::addColumn<QStringList>("windowTexts");
        // Both rows fill the same slots in the same order. The Persian row holds the English row's
        // texts in Persian, with Persian digits for the number and the badge at its plain resource
        // path.
        QTest::newRow("fa") << Language::Persian << Qt::RightToLeft
                            << QStringList{QStringLiteral("بازي محلي"),
                                           QStringLiteral("آيا مي خواهيد از بازي خارج شويد؟"), QStringLiteral("شروع"),
                                           QStringLiteral("غيرفعال"), QStringLiteral("قبول")}
                            << QStringList{QStringLiteral("تاس"), QStringLiteral("صدا"), QStringLiteral("نوبت قرمز")}
                            << QStringLiteral("۱۴") << QStringLiteral(":/badges/badge6.svg")
                            << QStringList{QStringLiteral("تعداد رايانه:"),
                                           QStringLiteral("ميزبان:"),
                                           QStringLiteral("پخش"),
                                           QStringLiteral("حرکت ۰ از ۸"),
                                           QStringLiteral("بازی نیمه‌تمام"),
                                           QStringLiteral("راهنماي بازي")};
        QTest::newRow("en")
            << Language::English << Qt::LeftToRight
            << QStringList{QStringLiteral("Local game"), QStringLiteral("Do you want to leave the game?"),
                           QStringLiteral("Start"), QStringLiteral("Inactive"), QStringLiteral("OK")}
            << QStringList{QStringLiteral("Roll"), QStringLiteral("Sound"), QStringLiteral("Red to play")}
            << QStringLiteral("14") << QStringLiteral(":/en/badges/badge6.svg")
            << QStringList{
                   QStringLiteral("Computers:"),  QStringLiteral("Host:"),           QStringLiteral("Play"),
                   QStringLiteral("Move 0 of 8"), QStringLiteral("Unfinished game"), QStringLiteral("How to play")};
    }
    void screens()
    {
        QFETCH(Language, language);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QStringList, menuTexts);
        QFETCH(QStringList, boardTexts);
        QFETCH(QString, number);
        QFETCH(QString, badge);
        QFETCH(QStringList, windowTexts);
        // The language is switched before any widget is built, so everything made below comes up
        // in it. currentLanguage and textDirection confirm the switch first.
        applyLanguage(language);
        QCOMPARE(currentLanguage(), language);
        QCOMPARE(textDirection(), direction);

        // The menu and its panels.
        {
            // Each row gets a fresh fixture, so its menu is built after the switch.
            MenuFixture f;
            QCOMPARE(MainMenu::entryName(1), menuTexts[0]);
            // Each panel is opened, checked and then closed with its own Cancel before the next
            // one is opened.
            f.openPanel(ExitPanel::Index);
            QCOMPARE(named<QLabel>(f.menu, "lblEMessage")->text(), menuTexts[1]);
            QCOMPARE(named<QLabel>(f.menu, "lblEMessage")->layoutDirection(), direction);
            f.click(named<QPushButton>(f.menu, "cmdECancel"));
            f.openPanel(LocalSetupPanel::Index);
            QCOMPARE(named<QPushButton>(f.menu, "cmdPStart")->text(), menuTexts[2]);
            QCOMPARE(named<QLabel>(f.menu, "lblPState")->text(), menuTexts[3]);
            QCOMPARE(named<QLabel>(f.menu, "lblPCount")->layoutDirection(), direction);
            // The local set-up panel's accessible name is the same text as menu entry 1, the entry
            // that opens it.
            QCOMPARE(f.menu->panel(LocalSetupPanel::Index)->accessibleName(), menuTexts[0]);
            f.click(named<QPushButton>(f.menu, "cmdPCancel"));
            f.openPanel(HostSetupPanel::Index);
            QCOMPARE(named<QLabel>(f.menu, "lblHComputers")->text(), windowTexts[0]);
            f.click(named<QPushButton>(f.menu, "cmdHCancel"));
            f.openPanel(JoinSetupPanel::Index);
            QCOMPARE(named<QLabel>(f.menu, "lblJHost")->text(), windowTexts[1]);
            QCOMPARE(named<QLabel>(f.menu, "lblJHost")->layoutDirection(), direction);
            f.click(named<QPushButton>(f.menu, "cmdJCancel"));
            f.openPanel(AboutPanel::Index);
            QCOMPARE(named<QPushButton>(f.menu, "cmdAOk")->text(), menuTexts[4]);
            QCOMPARE(named<QLabel>(f.menu, "lblAVersion")->layoutDirection(), direction);
        }

        // The windows of a saved game, and the rules.
        {
            // A two-player game built in memory, with people in both seats and a played list of
            // actions, gives the replay viewer and the resume offer something to show.
            GameFile game;
            game.started = QDateTime(QDate(2026, 3, 1), QTime(20, 15, 7), Qt::UTC);
            for (int k = 1; k <= 2; ++k)
                game.seats.push_back(
                    {seatOfPlayer(2, k), QStringLiteral("p%1").arg(k), SeatPlayer::Person, Strength::Normal, {}});
            game.actions = playGame(2, 7, 8);
            VirtualScheduler clock;
            ReplayViewer viewer(game, clock);
            QCOMPARE(viewer.layoutDirection(), direction);
            QCOMPARE(named<QPushButton>(&viewer, "replayPlay")->text(), windowTexts[2]);
            // The place line is found by its text among all the viewer's labels, not by an object
            // name. When no label matches, the failure message shows the text that was sought.
            bool placeShown = false;
            for (QLabel *label : viewer.findChildren<QLabel *>())
                placeShown = placeShown || label->text() == windowTexts[3];
            QVERIFY2(placeShown, qPrintable(windowTexts[3]));
            ResumeOffer offer(game);
            QCOMPARE(offer.windowTitle(), windowTexts[4]);
            QCOMPARE(offer.layoutDirection(), direction);
            // With no parent, the rules come up as a window of their own. They are closed, and
            // flushDeletes is called, before the board block begins.
            QWidget *rules = showHowToPlay(nullptr);
            QCOMPARE(rules->windowTitle(), windowTexts[5]);
            QCOMPARE(rules->layoutDirection(), direction);
            // Whatever the language, the rules text must not come out empty.
            QVERIFY(!named<QTextBrowser>(rules, "howToPlayText")->toPlainText().isEmpty());
            rules->close();
            flushDeletes();
        }

        // A board: its texts and spoken names; its own layout is the same in
        // both languages.
        {
            Records records;
            VirtualScheduler clock;
            ScriptedDice dice;
            RecordingWindowServices services;
            // The recording services are installed only while the board exists and are removed
            // again before the message block.
            setWindowServices(&services);
            fillLocalGame(records, 2, QStringLiteral("player %1"));
            HotSeatBoard board(records, clock, dice);
            board.showSeats();
            board.startGame();
            // The clock is run until idle, so the board's opening steps are over before its texts
            // are read.
            clock.runUntilIdle(10000);
            QCOMPARE(board.rollButton(1)->text(), boardTexts[0]);
            QCOMPARE(board.soundToggle()->toolTip(), boardTexts[1]);
            // Only the first line of the turn label is compared; anything after the first newline
            // is ignored.
            QCOMPARE(board.findChild<QLabel *>(QStringLiteral("lblTurn"))->text().section(u'\n', 0, 0), boardTexts[2]);
            // The board stays left-to-right even in Persian, unlike every other window checked
            // here.
            QCOMPARE(board.layoutDirection(), Qt::LeftToRight);
            // Spoken numbers follow the language: Persian digits in Persian, Latin digits in
            // English.
            QCOMPARE(speech::number(14), number);
            // In Persian, localPicture returns the path unchanged. In English it returns a path
            // under ":/en", and that file must exist in the resources.
            QCOMPARE(localPicture(QStringLiteral(":/badges/badge6.svg")), badge);
            QVERIFY(QFile::exists(badge));
            setWindowServices(nullptr);
        }

        // A message: its direction, and Qt's own OK button in the language.
        {
            // The message is raised through windowServices and then found as a visible QMessageBox
            // among the top-level widgets, not through a return value.
            windowServices().messageBox(nullptr, QStringLiteral("x"), WindowServices::Icon::Information);
            QMessageBox *box = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                    box = b;
            QVERIFY(box);
            QCOMPARE(box->layoutDirection(), direction);
            // The first button is Qt's own, so its text shows whether Qt's translation follows the
            // language: Persian letters appear in Persian only.
            const QString ok = box->buttons().value(0)->text();
            QCOMPARE(hasPersianLetters(ok), language == Language::Persian);
            box->close();
            flushDeletes();
        }
    }

    // The English artwork stands beside every Persian picture with words.
    void englishArtwork()
    {
        applyLanguage(Language::English);
        // Pictures that carry words, each of which needs an English counterpart.
        const QStringList worded{QStringLiteral(":/menu/menu.svg"), QStringLiteral(":/splash/title.svg"),
                                 QStringLiteral(":/badges/badge1.svg"), QStringLiteral(":/badges/badge8.svg")};
        for (const QString &path : worded) {
            const QString english = localPicture(path);
            // Each must map to a different path, and that path must exist.
            QVERIFY2(english != path && QFile::exists(english), qPrintable(path));
        }
        // Pictures without words are the same in every language.
        QCOMPARE(localPicture(QStringLiteral(":/dice/die3.svg")), QStringLiteral(":/dice/die3.svg"));
        QCOMPARE(localPicture(QStringLiteral(":/splash/opening.svg")), QStringLiteral(":/splash/opening.svg"));
    }

    // The about panel's language button changes the language, remembers it
    // in the settings file for the next start and brings the about panel
    // back, rebuilt in the new language; the panel's other controls keep
    // their places.
    void aboutPanelSwitches()
    {
        QStandardPaths::setTestModeEnabled(true); // a settings file of the tests' own
        // The settings start empty, so no language is remembered and the first start follows the
        // Persian desktop.
        QSettings(QStringLiteral("tavrin"), QStringLiteral("tavrin")).clear();
        SettingsPreferences settings;
        // Installing these preferences is what lets the about panel's choice reach the settings
        // file.
        setPreferences(&settings);
        const QStringList program{QStringLiteral("tavrin")};
        // A new SettingsPreferences is made for each check, so the result comes from what is
        // stored in the file, not from state held by the installed object.
        QCOMPARE(startLanguage(program, SettingsPreferences().language(), {QStringLiteral("fa-IR")}),
                 Language::Persian);
        MenuFixture f;
        f.openPanel(AboutPanel::Index);
        auto *toEnglish = named<QPushButton>(f.menu, "cmdALanguage");
        QCOMPARE(toEnglish->text(), QStringLiteral("English"));
        // OK's place is recorded before the switch, to show afterwards that rebuilding the panel
        // does not move it.
        const QRect okPlace = named<QPushButton>(f.menu, "cmdAOk")->geometry();
        // Clear of OK and of where the entries lie under the panel, where a
        // click on the panel must not act.
        const QRect buttonPlace(toEnglish->mapTo(f.menu, QPoint()), toEnglish->size());
        QVERIFY(!toEnglish->geometry().intersects(okPlace));
        for (int entry = 1; entry <= MainMenu::EntryCount; ++entry)
            QVERIFY(!buttonPlace.contains(MainMenu::entryArea(entry).center()));
        // The click rebuilds the about panel. From here on the panel and its buttons are fetched
        // again from the menu instead of through the old pointers.
        f.click(toEnglish);
        flushDeletes();
        QCOMPARE(currentLanguage(), Language::English);
        // The next start on a Persian desktop speaks English.
        QCOMPARE(startLanguage(program, SettingsPreferences().language(), {QStringLiteral("fa-IR")}),
                 Language::English);
        // The menu still reports a panel open, and the rebuilt about panel is the one shown.
        QVERIFY(f.menu->panelOpen());
        AboutPanel *about = f.menu->aboutPanel();
        QVERIFY(about->isVisible());
        QCOMPARE(named<QPushButton>(about, "cmdAOk")->text(), QStringLiteral("OK"));
        // OK has the same rectangle as before the switch.
        QCOMPARE(named<QPushButton>(about, "cmdAOk")->geometry(), okPlace);
        QCOMPARE(about->accessibleName(), QStringLiteral("About"));
        auto *toPersian = named<QPushButton>(about, "cmdALanguage");
        // The button names the other language, written in that language's own script.
        QCOMPARE(toPersian->text(), QStringLiteral(u"فارسی"));
        // The message label turns left-to-right together with English.
        QCOMPARE(named<QLabel>(about, "lblAMessage")->layoutDirection(), Qt::LeftToRight);
        // The other panels come back in English too.
        f.click(named<QPushButton>(about, "cmdAOk"));
        f.openPanel(JoinSetupPanel::Index);
        QCOMPARE(named<QPushButton>(f.menu, "cmdJCancel")->text(), QStringLiteral("Cancel"));
        f.click(named<QPushButton>(f.menu, "cmdJCancel"));
        // And back to Persian.
        f.openPanel(AboutPanel::Index);
        // The language button of the rebuilt panel switches back.
        f.click(named<QPushButton>(f.menu->aboutPanel(), "cmdALanguage"));
        flushDeletes();
        QCOMPARE(currentLanguage(), Language::Persian);
        // The remembered Persian now wins over an English desktop.
        QCOMPARE(startLanguage(program, SettingsPreferences().language(), {QStringLiteral("en-US")}),
                 Language::Persian);
        QCOMPARE(named<QPushButton>(f.menu->aboutPanel(), "cmdAOk")->text(), QStringLiteral("قبول"));
        // The preferences are removed and the settings emptied, so later runs start with nothing
        // remembered.
        setPreferences(nullptr);
        QSettings(QStringLiteral("tavrin"), QStringLiteral("tavrin")).clear();
    }
};

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
