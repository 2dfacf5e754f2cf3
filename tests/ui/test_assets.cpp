// The embedded artwork, the bundled font and the board picture: every
// picture is present and renders at its size with the content it stands for.
#include "board_layout.h"
#include "board_picture.h"
#include "pictures.h"
#include "window_services.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QtTest>

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

using namespace tavrin;

namespace {

// A coarse name for a colour, enough to tell the game's colours apart.
enum class Tint { Clear, White, Red, Green, Blue, Yellow, PaleBlue, Grey, Other };

// The tests run in order and the first match wins, which settles overlaps: White comes before the
// hues, and PaleBlue before Blue. E.g. (100,180,230) fails Green and PaleBlue (180 is not above
// 190) and is Blue; (170,220,240) passes the PaleBlue test.
Tint tintOf(QColor c)
{
    const int r = c.red(), g = c.green(), b = c.blue();
    // Half transparent or less counts as clear, whatever the colour.
    if (c.alpha() < 128)
        return Tint::Clear;
    if (r > 235 && g > 235 && b > 235)
        return Tint::White;
    if (r > g + 50 && r > b + 50)
        return Tint::Red;
    if (g > r + 40 && g > b + 30)
        return Tint::Green;
    if (r > b + 60 && g > b + 60)
        return Tint::Yellow;
    if (b > r + 20 && b > 215 && g > b - 40)
        return Tint::PaleBlue;
    if (b > r + 50 && b > g + 40)
        return Tint::Blue;
    // Channels within 12 of each other but not all above 235.
    if (std::abs(r - g) < 12 && std::abs(g - b) < 12)
        return Tint::Grey;
    return Tint::Other;
}

// The pixel at logical point `p` of a picture rendered at any pixel ratio.
QColor pixelAt(const QImage &image, QPointF p)
{
    const qreal dpr = image.devicePixelRatio();
    // Logical coordinates are scaled by the ratio and truncated; at ratio 2, point (3.5, 12.5)
    // reads pixel (7, 25).
    return image.pixelColor(int(p.x() * dpr), int(p.y() * dpr));
}

QPointF centreOf(board_layout::Cell c)
{
    // The middle of a spot: the cell's top-left corner plus half of SpotSize in each direction.
    return {board_layout::cellLeft(c) + board_layout::SpotSize / 2.0,
            board_layout::cellTop(c) + board_layout::SpotSize / 2.0};
}

// Number of separate blobs of dark pixels (4-connected) in the image.
int darkBlobs(const QImage &image)
{
    // Flood fill with an explicit stack. Pixels are marked when pushed, so each dark pixel is
    // handled once, and pixels touching only diagonally form separate blobs.
    const int w = image.width(), h = image.height();
    std::vector<char> seen(size_t(w) * h, 0);
    auto dark = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        // Mostly opaque and very dark, so pale anti-aliased edges do not join or add blobs.
        return c.alpha() > 200 && c.lightness() < 60;
    };
    int blobs = 0;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[size_t(y0) * w + x0] || !dark(x0, y0))
                continue;
            ++blobs;
            std::vector<std::pair<int, int>> stack{{x0, y0}};
            seen[size_t(y0) * w + x0] = 1;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                const std::pair<int, int> next[] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
                for (const auto &[nx, ny] : next) {
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[size_t(ny) * w + nx] || !dark(nx, ny))
                        continue;
                    seen[size_t(ny) * w + nx] = 1;
                    stack.emplace_back(nx, ny);
                }
            }
        }
    }
    return blobs;
}

// Share of pixels that are (almost) fully transparent.
double clearShare(const QImage &image)
{
    // Counts pixels with alpha under 16 and divides by the pixel count, giving a share from 0 to
    // 1.
    int clear = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            clear += image.pixelColor(x, y).alpha() < 16;
    return double(clear) / (image.width() * image.height());
}

QImage render(const QString &path, QSize size, qreal dpr = 1.0)
{
    // Converted to ARGB32 so pixelColor reads alpha the same way whatever format the pixmap had.
    return loadPicture(path, size, dpr).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The alpha required at every corner: 0 for Transparent, 255 for Opaque.
enum class Ground { Transparent, Opaque };

} // namespace

// Registration lets these enums serve as columns of the data-driven tests.
Q_DECLARE_METATYPE(Tint)
Q_DECLARE_METATYPE(Ground)

class TestAssets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both calls must report success, so a repeat registration is not treated as a failure.
        QVERIFY(registerBundledFonts());
        QVERIFY(registerBundledFonts()); // a second call changes nothing
    }

    void bundledFontRegistersAsVazirmatn()
    {
        QCOMPARE(BundledFontFamily, QStringLiteral("Vazirmatn"));
        QVERIFY(QFontDatabase::families().contains(BundledFontFamily));
        QVERIFY(QFontDatabase::styles(BundledFontFamily).contains(QStringLiteral("Bold")));
        QFont font(BundledFontFamily);
        // Without merging, QFontInfo reports the font actually matched, and inFontUcs4 reports
        // only that font's glyphs.
        font.setStyleStrategy(QFont::NoFontMerging);
        QCOMPARE(QFontInfo(font).family(), BundledFontFamily);
        // The font carries the Persian letters and digits the game shows.
        const QFontMetrics metrics(font);
        for (QChar c : QStringLiteral(u"قدميك۱۲۳۴"))
            QVERIFY2(metrics.inFontUcs4(c.unicode()), qPrintable(QString(c)));
    }

    // The interface font is Tahoma where the machine has it and the
    // bundled font otherwise, never a stand-in for either.
    void interfaceFontIsTahomaOrTheBundledOne()
    {
        // The family actually shown must match the expected one for this machine; the bold check
        // shows that the second argument reaches the font.
        const QString shown = QFontInfo(interfaceFont(9.75)).family();
        const bool tahoma = QFontDatabase::families().contains(QStringLiteral("Tahoma"));
        QCOMPARE(shown, tahoma ? QStringLiteral("Tahoma") : BundledFontFamily);
        QCOMPARE(QFontInfo(interfaceFont(9, true)).bold(), true);
    }

    void picturesRenderAtTheirSize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Ground>("ground");
        auto add = [](const QString &path, QSize size, Ground ground) {
            QTest::newRow(qPrintable(path)) << path << size << ground;
        };
        // Rows are named after their paths. Pieces and emblems include index 0 as well as the four
        // seats.
        for (int s = 0; s <= 4; ++s)
            add(QStringLiteral(":/pieces/piece%1.svg").arg(s), {25, 25}, Ground::Transparent);
        for (int v = 1; v <= 6; ++v)
            add(QStringLiteral(":/dice/die%1.svg").arg(v), {81, 57}, Ground::Transparent);
        for (int b = 1; b <= 8; ++b)
            add(QStringLiteral(":/badges/badge%1.svg").arg(b), {81, 57}, Ground::Transparent);
        for (int s = 0; s <= 4; ++s)
            add(QStringLiteral(":/emblems/emblem%1.svg").arg(s), {137, 137}, Ground::Opaque);
        add(QStringLiteral(":/menu/menu.svg"), {520, 320}, Ground::Opaque);
        add(QStringLiteral(":/splash/opening.svg"), {388, 223}, Ground::Opaque);
        add(QStringLiteral(":/splash/title.svg"), {388, 223}, Ground::Opaque);
        add(QStringLiteral(":/icon/tavrin.svg"), {64, 64}, Ground::Transparent);
    }

    void picturesRenderAtTheirSize()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(Ground, ground);
        QVERIFY(QFile::exists(path));

        // At ratio 2 the pixmap holds twice the pixels each way (25×25 becomes 50×50) and carries
        // the ratio, so it still lays out at its logical size.
        for (qreal dpr : {1.0, 2.0}) {
            const QPixmap pixmap = loadPicture(path, size, dpr);
            QCOMPARE(pixmap.size(), size * dpr);
            QCOMPARE(pixmap.devicePixelRatio(), dpr);
        }
        // Rendered at ratio 1, so the corners' logical and pixel coordinates coincide.
        const QImage image = render(path, size);
        const QPoint corners[] = {
            {0, 0}, {size.width() - 1, 0}, {0, size.height() - 1}, {size.width() - 1, size.height() - 1}};
        for (QPoint corner : corners) {
            const int alpha = image.pixelColor(corner).alpha();
            if (ground == Ground::Opaque)
                QCOMPARE(alpha, 255);
            else
                QCOMPARE(alpha, 0);
        }
        // There is a picture on the ground, not just a ground.
        const double clear = clearShare(image);
        // Under 90% clear pixels means something is drawn.
        QVERIFY2(clear < 0.9, qPrintable(QString::number(clear)));
        // The middle of every picture is drawn, except on the badges' words.
        if (!path.startsWith(QLatin1String(":/badges/")))
            QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2).alpha(), 255);
    }

    void missingPictureGivesATransparentPixmap()
    {
        // A path with no file still yields a pixmap of the requested size, here 50×50 pixels, with
        // every pixel clear.
        const QImage image = render(QStringLiteral(":/pieces/none.svg"), {25, 25}, 2.0);
        QCOMPARE(image.size(), QSize(50, 50));
        QCOMPARE(clearShare(image), 1.0);
    }

    void piecesWearTheirSeatColourAndOwnMark_data()
    {
        QTest::addColumn<int>("seat");
        QTest::addColumn<Tint>("tint");
        QTest::newRow("centre") << 0 << Tint::PaleBlue;
        QTest::newRow("seat 1") << 1 << Tint::Red;
        QTest::newRow("seat 2") << 2 << Tint::Green;
        QTest::newRow("seat 3") << 3 << Tint::Blue;
        QTest::newRow("seat 4") << 4 << Tint::Yellow;
    }

    void piecesWearTheirSeatColourAndOwnMark()
    {
        QFETCH(int, seat);
        QFETCH(Tint, tint);
        // Ratio 2, so pixelAt reads the pixel under each logical point.
        const QImage image = render(QStringLiteral(":/pieces/piece%1.svg").arg(seat), {25, 25}, 2.0);
        // The body, between the rim and the mark, on the left and the right.
        QCOMPARE(tintOf(pixelAt(image, {3.5, 12.5})), tint);
        QCOMPARE(tintOf(pixelAt(image, {21.5, 12.5})), tint);
        // The outline is dark.
        QVERIFY(pixelAt(image, {12.5, 1.4}).lightness() < 90);
    }

    void seatMarksDiffer()
    {
        // The white mark of each seat's piece covers a shape of its own.
        std::vector<std::set<int>> marks;
        for (int s = 1; s <= 4; ++s) {
            // Ratio 4 gives 100×100 pixels, so y*100+x indexes each pixel and the sets of
            // different seats can be compared directly.
            const QImage image = render(QStringLiteral(":/pieces/piece%1.svg").arg(s), {25, 25}, 4.0);
            std::set<int> white;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (tintOf(image.pixelColor(x, y)) == Tint::White)
                        white.insert(y * image.width() + x);
            QVERIFY2(white.size() > 100, "the mark is drawn");
            marks.push_back(white);
        }
        for (size_t a = 0; a < marks.size(); ++a) {
            for (size_t b = a + 1; b < marks.size(); ++b) {
                std::vector<int> differ;
                // Counts the pixels white in one mark but not in the other. All six pairs of the
                // four seats must differ by more than 150.
                std::set_symmetric_difference(marks[a].begin(), marks[a].end(), marks[b].begin(), marks[b].end(),
                                              std::back_inserter(differ));
                QVERIFY2(differ.size() > 150, qPrintable(QStringLiteral("seats %1 and %2").arg(a + 1).arg(b + 1)));
            }
        }
    }

    void dieFacesShowTheirPips_data()
    {
        QTest::addColumn<int>("value");
        for (int v = 1; v <= 6; ++v)
            QTest::addRow("%d", v) << v;
    }

    void dieFacesShowTheirPips()
    {
        QFETCH(int, value);
        // 162×114 pixels at ratio 2.
        const QImage image = render(QStringLiteral(":/dice/die%1.svg").arg(value), {81, 57}, 2.0);
        QCOMPARE(tintOf(pixelAt(image, {40.5, 10})), Tint::White); // white face
        // Only the inside of the face, to leave out the die's outline.
        QCOMPARE(darkBlobs(image.copy(QRect(40, 16, 82, 82))), value);
    }

    void badgesAreWordsOnATransparentGround_data()
    {
        QTest::addColumn<int>("badge");
        for (int b = 1; b <= 8; ++b)
            QTest::addRow("%d", b) << b;
    }

    void badgesAreWordsOnATransparentGround()
    {
        QFETCH(int, badge);
        // Ratio 1, so the image is 81×57 pixels and rows 0 and 56 are its top and bottom edges.
        const QImage image = render(QStringLiteral(":/badges/badge%1.svg").arg(badge), {81, 57});
        const double clear = clearShare(image);
        // Between 40% and 90% clear: enough ground for the board to show, and enough drawing for
        // the word.
        QVERIFY2(clear > 0.4 && clear < 0.9, qPrintable(QString::number(clear)));
        // The edge all round is clear, so the board shows around the word.
        for (int x = 0; x < 81; ++x) {
            QCOMPARE(image.pixelColor(x, 0).alpha(), 0);
            QCOMPARE(image.pixelColor(x, 56).alpha(), 0);
        }
        // No two badges are the same picture.
        for (int other = 1; other < badge; ++other)
            QVERIFY(render(QStringLiteral(":/badges/badge%1.svg").arg(other), {81, 57}) != image);
    }

    void emblemsShowTheSeatArrowOnSkyBlue_data()
    {
        QTest::addColumn<int>("seat");
        QTest::addColumn<Tint>("tint");
        QTest::newRow("start") << 0 << Tint::Grey;
        QTest::newRow("seat 1") << 1 << Tint::Red;
        QTest::newRow("seat 2") << 2 << Tint::Green;
        QTest::newRow("seat 3") << 3 << Tint::Blue;
        QTest::newRow("seat 4") << 4 << Tint::Yellow;
    }

    void emblemsShowTheSeatArrowOnSkyBlue()
    {
        QFETCH(int, seat);
        QFETCH(Tint, tint);
        const QImage image = render(QStringLiteral(":/emblems/emblem%1.svg").arg(seat), {137, 137});
        // A point at the left edge, halfway down, taken as the sky.
        const QColor sky = image.pixelColor(10, 68);
        QVERIFY(sky.blue() > sky.red() + 40 && sky.blue() > 200);
        // The seat's arrow runs along the upper left of the circle.
        QCOMPARE(tintOf(image.pixelColor(59, 30)), tint);
        // The other arrow, on the lower right, is not in the seat colour.
        QVERIFY(tintOf(image.pixelColor(78, 107)) != tint);
    }

    void menuCaptionsAreRedInsideTheHotAreas()
    {
        const QImage image = render(QStringLiteral(":/menu/menu.svg"), {520, 320});
        // The five captions' hot areas in menu pixels: three on the upper row, two on the lower.
        const QRect areas[] = {
            {353, 129, 120, 24}, {201, 129, 120, 24}, {49, 129, 120, 24}, {273, 185, 104, 24}, {145, 185, 104, 24}};
        // Pure strong red only, so the darker and lighter strokes of the captions' edges are not
        // required to be red.
        auto strongRed = [](QColor c) { return c.red() > 180 && c.green() < 70 && c.blue() < 70; };
        int outside = 0;
        int inside[5] = {};
        int calligraphy = 0;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 520; ++x) {
                const QColor c = image.pixelColor(x, y);
                bool hit = false;
                // A pixel counts only for the area that contains it; the areas do not overlap.
                for (int i = 0; i < 5; ++i) {
                    if (areas[i].contains(x, y)) {
                        hit = true;
                        inside[i] += strongRed(c);
                    }
                }
                // Nothing red strays out of the hot areas in the rows of
                // the captions (the seat-coloured ornament above them is red too).
                if (!hit && y > 112 && y < 241)
                    outside += strongRed(c);
                // Dark strokes of the two lines above and below the panels.
                if ((y < 80 || y > 241) && x > 40 && x < 480 && c.lightness() < 90)
                    ++calligraphy;
            }
        }
        // More than 60 strong red pixels in each caption's area.
        for (int i = 0; i < 5; ++i)
            QVERIFY2(inside[i] > 60, qPrintable(QStringLiteral("entry %1").arg(i + 1)));
        // Checked only in the caption rows, since the red ornament above them lies outside every
        // area.
        QCOMPARE(outside, 0);
        // More than 1500 dark pixels in the bands above and below the panels, within x 41 to 479.
        QVERIFY(calligraphy > 1500);
    }

    void splashPicturesAreOnSkyBlue_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("opening") << QStringLiteral(":/splash/opening.svg");
        QTest::newRow("title") << QStringLiteral(":/splash/title.svg");
    }

    void splashPicturesAreOnSkyBlue()
    {
        QFETCH(QString, path);
        const QImage image = render(path, {388, 223});
        // Two opposite corners and a point at the left middle, each required to be sky blue.
        for (QPoint p : {QPoint(1, 1), QPoint(386, 221), QPoint(30, 111)}) {
            const QColor c = image.pixelColor(p);
            QVERIFY2(c.blue() > c.red() + 40 && c.green() > 180, qPrintable(c.name()));
        }
    }

    void boardPictureSpots_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<Tint>("tint");
        const board_layout::Grid &l = board_layout::grid();
        QTest::newRow("plain track square 5") << centreOf(l.track[5]) << Tint::White;
        QTest::newRow("plain track square 30") << centreOf(l.track[30]) << Tint::White;
        QTest::newRow("seat 1 start square") << centreOf(l.track[1]) << Tint::Red;
        QTest::newRow("seat 2 start square") << centreOf(l.track[13]) << Tint::Green;
        QTest::newRow("seat 3 start square") << centreOf(l.track[25]) << Tint::Blue;
        QTest::newRow("seat 4 start square") << centreOf(l.track[37]) << Tint::Yellow;
        QTest::newRow("seat 1 home slot 4") << centreOf(l.home[1][4]) << Tint::Red;
        QTest::newRow("seat 2 home slot 1") << centreOf(l.home[2][1]) << Tint::Green;
        QTest::newRow("seat 3 home slot 2") << centreOf(l.home[3][2]) << Tint::Blue;
        QTest::newRow("seat 4 home slot 3") << centreOf(l.home[4][3]) << Tint::Yellow;
        QTest::newRow("seat 1 yard spot 1") << centreOf(l.yard[1][1]) << Tint::Red;
        QTest::newRow("seat 2 yard spot 4") << centreOf(l.yard[2][4]) << Tint::Green;
        QTest::newRow("seat 3 yard spot 2") << centreOf(l.yard[3][2]) << Tint::Blue;
        QTest::newRow("seat 4 yard spot 3") << centreOf(l.yard[4][3]) << Tint::Yellow;
        QTest::newRow("centre") << centreOf(l.centre) << Tint::PaleBlue;
    }

    void boardPictureSpots()
    {
        QFETCH(QPointF, point);
        QFETCH(Tint, tint);
        // Checked at both ratios, with points in logical units, so the layout holds at double
        // density too.
        for (qreal dpr : {1.0, 2.0}) {
            const QImage image = boardPicture(BoardKind::HotSeat, dpr).toImage();
            QCOMPARE(tintOf(pixelAt(image, point)), tint);
            // Each spot is a circle with a dark outline.
            const QColor rim = pixelAt(image, point - QPointF(board_layout::SpotSize / 2.0 - 0.7, 0));
            // The rim sample lies 0.7 logical units inside the spot's left edge and must be darker
            // than the spot's fill.
            QVERIFY2(rim.lightness() < 150, qPrintable(rim.name()));
        }
    }

    void boardPictureKeepsTheSeatAreasPlain()
    {
        // At ratio 1 the image has exactly the layout's logical size.
        const QImage image = boardPicture(BoardKind::HotSeat, 1.0).toImage();
        QCOMPARE(image.size(), QSize(board_layout::Width, board_layout::Height));
        const QRect areas[] = {
            {88, 24, 81, 57},  {288, 24, 81, 57},  {288, 376, 81, 57},  {88, 376, 81, 57},  // dice
            {24, 88, 145, 33}, {288, 88, 145, 33}, {288, 336, 145, 33}, {24, 336, 145, 33}, // names
        };
        for (const QRect &area : areas) {
            // Every pixel of each dice and name area must equal its top-left pixel, leaving those
            // areas plain for what is drawn over them.
            const QColor first = image.pixelColor(area.topLeft());
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    QVERIFY2(image.pixelColor(x, y) == first, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        }
        // The ground around the board is light blue.
        const QColor ground = image.pixelColor(3, 228);
        QVERIFY(ground.blue() > ground.red() + 20 && ground.lightness() > 180);
    }

    void boardPicturesDifferOnlyInTheirCaption()
    {
        const QImage local = boardPicture(BoardKind::HotSeat, 1.0).toImage();
        const QImage host = boardPicture(BoardKind::Host, 1.0).toImage();
        const QImage guest = boardPicture(BoardKind::Guest, 1.0).toImage();
        // The lower-right region holding the caption that names the kind of game.
        const QRect foot(455, 330, 155, 110);
        // Counts the pixels that differ either inside the rectangle or outside it, as `inside`
        // selects.
        auto differences = [](const QImage &a, const QImage &b, const QRect &in, bool inside) {
            int n = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    if (in.contains(x, y) == inside)
                        n += a.pixelColor(x, y) != b.pixelColor(x, y);
            return n;
        };
        // Each pair differs inside the caption. The local picture matches both others everywhere
        // outside it, so host and guest also match there.
        QVERIFY(differences(local, host, foot, true) > 50);
        QVERIFY(differences(local, guest, foot, true) > 50);
        QVERIFY(differences(host, guest, foot, true) > 50);
        QCOMPARE(differences(local, host, foot, false), 0);
        QCOMPARE(differences(local, guest, foot, false), 0);
    }

    void boardPictureIsCrispAtDoubleDensity()
    {
        const QPixmap sharp = boardPicture(BoardKind::HotSeat, 2.0);
        QCOMPARE(sharp.size(), QSize(2 * board_layout::Width, 2 * board_layout::Height));
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        // Drawn at full density, not scaled up: the double-density picture
        // holds detail that the plain one scaled up does not.
        const QImage scaled =
            boardPicture(BoardKind::HotSeat, 1.0).toImage().scaled(sharp.size()).convertToFormat(QImage::Format_RGB32);
        // Both images are converted to RGB32 first, so the comparison sees pixel values rather
        // than a difference in format.
        QVERIFY(sharp.toImage().convertToFormat(QImage::Format_RGB32) != scaled);
    }
};

// Creates the application and runs each private slot as a test; the moc include below is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAssets)
#include "test_assets.moc"
