// Sharp at any scale: the board window, the splash and the menu drawn on a
// screen of device pixel ratio 2 hold as much fine detail as at ratio 1 (no
// picture is a bitmap scaled up, smoothly or pixel for pixel), and a window
// moved from a plain screen to a dense one draws itself anew for it.
//
// The test runs on the offscreen platform with two screens side by side,
// "plain" at ratio 1 and "dense" at ratio 2 (two_screens.json).
#include "board_layout.h"
#include "board_window.h"
#include "dice.h"
#include "hotseat_board.h"
#include "local_game.h"
#include "menu_fixture.h"
#include "splash.h"
#include "window_look.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::testing;

namespace {

QScreen *screenOfRatio(qreal dpr)
{
    for (QScreen *s : QGuiApplication::screens())
        if (s->devicePixelRatio() == dpr)
            return s;
    return nullptr;
}

// Puts a shown top-level window on `screen` and lets it settle.
bool moveTo(QWidget *window, QScreen *screen)
{
    window->setScreen(screen);
    window->move(screen->geometry().topLeft() + QPoint(10, 10));
    return QTest::qWaitFor([&] { return window->devicePixelRatioF() == screen->devicePixelRatio(); });
}

// The fine detail in a part of a picture: the sum of squared steps of
// lightness between neighbouring device pixels (rows and columns), and the
// part of it that falls between the two device pixels of one logical pixel
// (at ratio 2). A picture scaled up smoothly has about half the detail of
// one drawn at full density, and one scaled pixel for pixel none inside
// its logical pixels.
struct Detail {
    double all = 0;
    double inside = 0;
};
Detail detailOf(const QImage &image, const QRect &logical)
{
    const qreal dpr = image.devicePixelRatio();
    const QRect r(logical.topLeft() * dpr, logical.size() * dpr);
    Detail d;
    const auto light = [&](int x, int y) { return double(qGray(image.pixel(x, y))); };
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (x < r.right()) {
                const double step = light(x + 1, y) - light(x, y);
                d.all += step * step;
                if (dpr > 1 && x % 2 == 0)
                    d.inside += step * step;
            }
            if (y < r.bottom()) {
                const double step = light(x, y + 1) - light(x, y);
                d.all += step * step;
                if (dpr > 1 && y % 2 == 0)
                    d.inside += step * step;
            }
        }
    return d;
}

// Whether `dense` (ratio 2) is as sharp in `area` as `plain` (ratio 1): twice
// the detail (every edge is twice as long in device pixels), give or take,
// and a fair part of it inside the logical pixels.
QString sharpness(const QImage &plain, const QImage &dense, const QRect &area)
{
    const Detail one = detailOf(plain, area), two = detailOf(dense, area);
    if (one.all <= 0)
        return QStringLiteral("no detail at all at ratio 1");
    const double gain = two.all / (2 * one.all), inside = two.inside / two.all;
    if (gain < 0.75 || inside < 0.2)
        return QStringLiteral("detail at ratio 2: %1 of twice that at 1, %2 of it inside pixels").arg(gain).arg(inside);
    return {};
}

// A ratio-1 picture scaled up to ratio 2, as a widget that kept its old
// pixmap would show it.
QImage scaledUp(const QImage &plain, Qt::TransformationMode mode)
{
    QImage up = plain.scaled(plain.size() * 2, Qt::IgnoreAspectRatio, mode);
    up.setDevicePixelRatio(2);
    return up;
}

// A hot-seat board of four after seat 3's die came up beside seat 1's
// roll button, so that every kind of control shows.
struct BoardOnShow {
    Records records;
    VirtualScheduler clock;
    ScriptedDice dice;
    RecordingWindowServices services;
    std::unique_ptr<HotSeatBoard> window;
    BoardOnShow()
    {
        setWindowServices(&services);
        fillLocalGame(records, 4, QStringLiteral(u"بازيكن %1"));
        window = std::make_unique<HotSeatBoard>(records, clock, dice);
        window->showSeats();
        window->startGame();
        window->board().roll(3, 2);
        window->show();
    }
    ~BoardOnShow()
    {
        window.reset();
        setWindowServices(nullptr);
    }
};

} // namespace

class TestSharpScale : public QObject {
    Q_OBJECT

    QScreen *plain = nullptr;
    QScreen *dense = nullptr;

private slots:
    void initTestCase()
    {
        registerBundledFonts();
        plain = screenOfRatio(1);
        dense = screenOfRatio(2);
        QVERIFY2(plain && dense, "the offscreen platform has no screens of ratio 1 and 2");
    }

    // Every part of the board window, drawn first on the plain screen and
    // then, moved, on the dense one.
    void boardWindow_data()
    {
        QTest::addColumn<QRect>("area");
        const auto add = [](const char *name, QRect area) { QTest::newRow(name) << area; };
        add("board spots", QRect(184, 280, 90, 90));
        add("board frame and side panel", QRect(440, 0, 60, 120));
        add("piece", board_layout::spotRect(Place{Place::Yard, 1, 1}));
        add("centre piece", board_layout::centrePiece());
        add("die face", board_layout::diceArea(3));
        add("badge", board_layout::diceArea(2));
        add("roll button", board_layout::rollButton(1));
        add("name", board_layout::nameLabel(4));
        add("emblem", board_layout::emblem());
        add("sound toggle", board_layout::soundToggle());
        add("name frame", board_layout::nameFrame(2));
    }
    void boardWindow()
    {
        QFETCH(QRect, area);
        BoardOnShow board;
        HotSeatBoard &w = *board.window;
        QVERIFY(moveTo(&w, plain));
        const QImage one = w.grab().toImage();
        QCOMPARE(one.size(), QSize(617, 457));
        QVERIFY(moveTo(&w, dense));
        const QImage two = w.grab().toImage();
        QCOMPARE(two.size(), QSize(1234, 914));
        QCOMPARE(two.devicePixelRatio(), 2.0);
        QCOMPARE(w.size(), QSize(617, 457)); // the layout is the same
        QCOMPARE(sharpness(one, two, area), QString());
    }

    // The measure tells a scaled bitmap from a sharp one: the board drawn at
    // ratio 1 and scaled up fails it, smoothly or pixel for pixel.
    void scaledPicturesFail()
    {
        BoardOnShow board;
        QVERIFY(moveTo(board.window.get(), plain));
        const QImage one = board.window->grab().toImage();
        const QRect area(184, 280, 90, 90);
        QVERIFY(!sharpness(one, scaledUp(one, Qt::SmoothTransformation), area).isEmpty());
        QVERIFY(!sharpness(one, scaledUp(one, Qt::FastTransformation), area).isEmpty());
    }

    // The program's icon painted into a dense picture is drawn at its density.
    void programIcon()
    {
        const auto painted = [](qreal dpr) {
            QImage image(QSize(64, 64) * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::white);
            QPainter painter(&image);
            tavrin::programIcon().paint(&painter, QRect(0, 0, 64, 64));
            return image;
        };
        QCOMPARE(sharpness(painted(1), painted(2), QRect(0, 0, 64, 64)), QString());
    }

    void splashAndMenu()
    {
        VirtualScheduler clock;
        RecordingWindowServices services;
        setWindowServices(&services);
        {
            Splash splash(QStringLiteral("Tavrin"), clock);
            splash.load();
            QVERIFY(moveTo(&splash, plain));
            const QImage one = splash.grab().toImage();
            QVERIFY(moveTo(&splash, dense));
            QCOMPARE(sharpness(one, splash.grab().toImage(), splash.rect()), QString());
            clock.advance(Splash::TickMs); // the title picture
            const QImage titleTwo = splash.grab().toImage();
            QVERIFY(moveTo(&splash, plain));
            QCOMPARE(sharpness(splash.grab().toImage(), titleTwo, splash.rect()), QString());
            splash.hide();
        }
        setWindowServices(nullptr);

        MenuFixture f;
        QVERIFY(moveTo(f.menu, plain));
        const QImage one = f.menu->grab().toImage();
        QVERIFY(moveTo(f.menu, dense));
        QCOMPARE(sharpness(one, f.menu->grab().toImage(), f.menu->rect()), QString());
    }
};

int main(int argc, char **argv)
{
    // Two offscreen screens side by side: ratio 1 and ratio 2.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + TWO_SCREENS);
    QApplication app(argc, argv);
    TestSharpScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sharp_scale.moc"
