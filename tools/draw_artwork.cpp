// Writes the game's vector artwork (pieces, dice, badges, emblems, menu,
// splash pictures and icon) as SVG files into the assets folder; the
// pictures with words also in English, under assets/en/.
//
// The SVG files it writes are committed and embedded; this program only has
// to run again when the artwork changes:
//   cmake --build <build> --target tavrin_draw_artwork
//   QT_QPA_PLATFORM=offscreen <build>/tools/tavrin_draw_artwork <repo>/assets
// Every word is turned into outlines here (shaped by Qt's text engine), so
// the embedded pictures need no font and look the same on every machine.
// Words use the bundled Vazirmatn; the calligraphic lines use Amiri, which
// only this program needs (Debian package fonts-hosny-amiri).

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainterPath>
#include <QTextStream>
#include <QTransform>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

QString num(qreal v)
{
    QString s = QString::number(v, 'f', 2);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// SVG path data of a Qt path; every subpath is closed (text outlines and
// the shapes drawn here are all closed figures).
QString pathData(const QPainterPath &path)
{
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (i > 0)
                d += QStringLiteral("Z");
            d += QStringLiteral("M%1 %2").arg(num(e.x), num(e.y));
            break;
        case QPainterPath::LineToElement:
            d += QStringLiteral("L%1 %2").arg(num(e.x), num(e.y));
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element to = path.elementAt(i + 2);
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                     .arg(num(e.x), num(e.y), num(c2.x), num(c2.y), num(to.x), num(to.y));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (!d.isEmpty())
        d += QStringLiteral("Z");
    return d;
}

QFont fontOf(const QString &family, int pixels, bool bold)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

// The outline of one line of text, shaped and ordered right to left where
// the script asks for it.
QPainterPath textPath(const QString &text, const QFont &font)
{
    QPainterPath p;
    p.addText(0, 0, font, text);
    return p;
}

// The scale (at most 1) at which `p` fits into `box`.
qreal fitScale(const QPainterPath &p, const QRectF &box)
{
    const QRectF r = p.boundingRect();
    return std::min({1.0, box.width() / r.width(), box.height() / r.height()});
}

// Moves `p`, shrunk by `scale`, so that its outline is centred in `box`.
QPainterPath centreIn(const QPainterPath &p, const QRectF &box, qreal scale)
{
    const QRectF r = p.boundingRect();
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(scale, scale);
    t.translate(-r.center().x(), -r.center().y());
    return t.map(p);
}

// Moves (and, if it is too wide or tall, shrinks) `p` so that its outline is
// centred in `box`.
QPainterPath fitInto(const QPainterPath &p, const QRectF &box)
{
    return centreIn(p, box, fitScale(p, box));
}

QPainterPath polygonPath(const std::vector<QPointF> &points)
{
    QPainterPath p;
    p.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        p.lineTo(points[i]);
    p.closeSubpath();
    return p;
}

class Svg {
public:
    Svg(int width, int height) : width_(width), height_(height) {}
    Svg &operator<<(const QString &element)
    {
        body_ += QStringLiteral("  ") + element + u'\n';
        return *this;
    }
    void write(const QString &file) const
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            std::exit(1);
        }
        QTextStream s(&out);
        s << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" "
                            "baseProfile=\"tiny\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n")
                 .arg(width_)
                 .arg(height_)
          << body_ << "</svg>\n";
    }

private:
    int width_;
    int height_;
    QString body_;
};

QString fill(const QPainterPath &p, const QString &colour, const QString &extra = {})
{
    return QStringLiteral("<path fill=\"%1\" fill-rule=\"nonzero\" %2d=\"%3\"/>")
        .arg(colour, extra.isEmpty() ? QString() : extra + u' ', pathData(p));
}

// Text drawn with a soft halo behind it so that it reads on any ground.
void haloText(Svg &svg, const QPainterPath &p, const QString &colour, const QString &halo, qreal haloWidth)
{
    const QString d = pathData(p);
    svg << QStringLiteral("<path fill=\"%1\" stroke=\"%1\" stroke-width=\"%2\" "
                          "stroke-linejoin=\"round\" fill-rule=\"nonzero\" d=\"%3\"/>")
               .arg(halo, num(haloWidth), d);
    svg << QStringLiteral("<path fill=\"%1\" fill-rule=\"nonzero\" d=\"%2\"/>").arg(colour, d);
}

// Seat colours: full for pieces and emblems, with a lighter tone for the
// piece's sheen.
struct SeatColour {
    const char *full;
    const char *light;
};
const SeatColour seatColours[5] = {
    {"#9fd3f2", "#e4f4fd"}, // centre piece: pale blue
    {"#d62828", "#ff8a80"}, // seat 1 red
    {"#1f9e3a", "#8ee39b"}, // seat 2 green
    {"#1c5fd6", "#8db4ff"}, // seat 3 blue
    {"#f2c200", "#fff2a1"}, // seat 4 yellow
};
const QString outline = QStringLiteral("#1d1d24");
const QString navy = QStringLiteral("#16325c");
const QString gold = QStringLiteral("#c8952e");

// A piece seen from above: a round body with a rim, and a small white mark
// of its own for each seat (dot, bar, triangle, cross) so that seats can be
// told apart without their colour.
void writePiece(const QString &dir, int seat)
{
    Svg svg(25, 25);
    const SeatColour c = seatColours[seat];
    svg << QStringLiteral("<defs><radialGradient id=\"sheen\" cx=\"0.38\" cy=\"0.32\" r=\"0.72\">"
                          "<stop offset=\"0\" stop-color=\"%1\"/><stop offset=\"1\" stop-color=\"%2\"/>"
                          "</radialGradient></defs>")
               .arg(QLatin1String(c.light), QLatin1String(c.full));
    svg << QStringLiteral("<circle cx=\"12.5\" cy=\"12.5\" r=\"11.3\" fill=\"url(#sheen)\" "
                          "stroke=\"%1\" stroke-width=\"1.5\"/>")
               .arg(outline);
    svg << QStringLiteral("<circle cx=\"12.5\" cy=\"12.5\" r=\"7.6\" fill=\"none\" stroke=\"%1\" "
                          "stroke-opacity=\"0.35\" stroke-width=\"1\"/>")
               .arg(outline);
    const QString mark = QStringLiteral("fill=\"#ffffff\" stroke=\"%1\" stroke-width=\"1.1\" "
                                        "stroke-linejoin=\"round\"")
                             .arg(outline);
    switch (seat) {
    case 1:
        svg << QStringLiteral("<circle cx=\"12.5\" cy=\"12.5\" r=\"3.4\" %1/>").arg(mark);
        break;
    case 2:
        svg << QStringLiteral("<rect x=\"7\" y=\"10.7\" width=\"11\" height=\"3.6\" rx=\"1\" %1/>").arg(mark);
        break;
    case 3:
        svg << QStringLiteral("<polygon points=\"12.5,7.4 17.4,16 7.6,16\" %1/>").arg(mark);
        break;
    case 4:
        svg << QStringLiteral("<polygon points=\"11,7.2 14,7.2 14,11 17.8,11 17.8,14 14,14 14,17.8 "
                              "11,17.8 11,14 7.2,14 7.2,11 11,11\" %1/>")
                   .arg(mark);
        break;
    default:
        svg << QStringLiteral("<circle cx=\"10\" cy=\"9.5\" r=\"2.2\" fill=\"#ffffff\" "
                              "fill-opacity=\"0.8\"/>");
        break;
    }
    svg.write(QStringLiteral("%1/pieces/piece%2.svg").arg(dir).arg(seat));
}

// A white die with black pips in the 81 x 57 dice area. The die covers the
// whole area inside its one-pixel rim with the board's plain colour, so
// that nothing under it (the seat's badge on its first turn) shows beside
// it, while the dotted frame drawn along the rim stays in view. A dark edge
// and a drop shadow set the white face off the pale board.
void writeDie(const QString &dir, int value)
{
    // The plain colour of the board's seat areas (ui/board_picture.cpp).
    const QString boardColour = QStringLiteral("#eef7fe");
    Svg svg(81, 57);
    svg << QStringLiteral("<defs><linearGradient id=\"face\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
                          "<stop offset=\"0\" stop-color=\"#ffffff\"/>"
                          "<stop offset=\"1\" stop-color=\"#f2f4f7\"/></linearGradient></defs>");
    svg << QStringLiteral("<rect x=\"1\" y=\"1\" width=\"79\" height=\"55\" fill=\"%1\"/>").arg(boardColour);
    // The shadow: a soft wide band under a darker near one, down and right.
    svg << QStringLiteral("<rect x=\"17.5\" y=\"4.5\" width=\"51\" height=\"51\" rx=\"10\" "
                          "fill=\"#0b1a33\" fill-opacity=\"0.12\"/>");
    svg << QStringLiteral("<rect x=\"18.5\" y=\"5.5\" width=\"49\" height=\"49\" rx=\"9\" "
                          "fill=\"#0b1a33\" fill-opacity=\"0.3\"/>");
    svg << QStringLiteral("<rect x=\"16\" y=\"3\" width=\"49\" height=\"49\" rx=\"9\" "
                          "fill=\"url(#face)\" stroke=\"#101018\" stroke-width=\"2.4\"/>");
    const qreal cx = 40.5, cy = 27.5, d = 12.5;
    std::vector<QPointF> pips;
    if (value % 2 == 1)
        pips.emplace_back(cx, cy);
    if (value >= 2) {
        pips.emplace_back(cx + d, cy - d);
        pips.emplace_back(cx - d, cy + d);
    }
    if (value >= 4) {
        pips.emplace_back(cx - d, cy - d);
        pips.emplace_back(cx + d, cy + d);
    }
    if (value == 6) {
        pips.emplace_back(cx - d, cy);
        pips.emplace_back(cx + d, cy);
    }
    for (const QPointF &p : pips)
        svg << QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"4.6\" fill=\"#111111\"/>").arg(num(p.x()), num(p.y()));
    svg.write(QStringLiteral("%1/dice/die%2.svg").arg(dir).arg(value));
}

QPainterPath starPath(QPointF c, qreal outer, qreal inner)
{
    std::vector<QPointF> pts;
    for (int i = 0; i < 10; ++i) {
        const qreal a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const qreal r = i % 2 == 0 ? outer : inner;
        pts.emplace_back(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return polygonPath(pts);
}

// The artwork with words is drawn once per language: Persian in the assets
// folder itself, English under its en/ folder.
enum class Words { Persian, English };

QString wordsFolder(const QString &dir, Words words)
{
    return words == Words::English ? dir + QStringLiteral("/en") : dir;
}

// Badges: words on a transparent ground, drawn over the board's own ground.
void writeBadge(const QString &dir, int badge, const QString &ui, Words language = Words::Persian)
{
    const bool english = language == Words::English;
    Svg svg(81, 57);
    const QRectF area(3, 6, 75, 45);
    if (badge <= 4) {
        // The digit, large, beside the word for "step": in Persian the
        // digit reads first, on the right; in English the word, on the left.
        const QChar digit = english ? QChar(u'0' + badge) : QChar(0x06F0 + badge);
        const QPainterPath number = textPath(QString(digit), fontOf(ui, 34, true));
        const QPainterPath word =
            textPath(english ? QStringLiteral("Step") : QStringLiteral(u"قدم"), fontOf(ui, 23, true));
        const QRectF nr = number.boundingRect();
        const QRectF wr = word.boundingRect();
        const qreal gap = 7;
        const qreal total = nr.width() + gap + wr.width();
        const qreal left = area.center().x() - total / 2;
        const qreal baseline = 38;
        QPainterPath both = word.translated(left - wr.left(), baseline);
        both.addPath(number.translated(left + wr.width() + gap - nr.left(), baseline + 2));
        haloText(svg, fitInto(both, area), navy, QStringLiteral("#ffffff"), 3.2);
    } else {
        struct Word {
            const char16_t *text;
            const char *colour;
        };
        const Word words[9] = {{},
                               {},
                               {},
                               {},
                               {},
                               {u"برنده", "#1d6b2c"},
                               {u"فاتح", "#a3172b"},
                               {u"ميهمان", "#0b6b62"},
                               {u"ميزبان", "#5a2a86"}};
        const char16_t *const englishWords[9] = {u"", u"", u"", u"", u"", u"Winner", u"Champion", u"Guest", u"Host"};
        const Word &w = words[badge];
        // The champion's word stands between two stars; in English, whose
        // word is long, under them.
        QRectF box = badge != 6 ? area : english ? QRectF(3, 22, 75, 27) : QRectF(21, 8, 39, 41);
        const QString text = QString::fromUtf16(english ? englishWords[badge] : w.text);
        const QPainterPath p = fitInto(textPath(text, fontOf(ui, 27, true)), box);
        haloText(svg, p, QLatin1String(w.colour), QStringLiteral("#ffffff"), 3.2);
        if (badge == 6) {
            // The winner's badge is crowned by two stars.
            const std::array<QPointF, 2> stars = english ? std::array{QPointF(28, 13), QPointF(53, 13)}
                                                         : std::array{QPointF(10, 28.5), QPointF(71, 28.5)};
            for (QPointF at : stars) {
                svg << QStringLiteral("<path fill=\"#f4c20d\" stroke=\"%1\" stroke-width=\"1\" "
                                      "stroke-linejoin=\"round\" d=\"%2\"/>")
                           .arg(outline, pathData(starPath(at, 7, 3)));
            }
        }
    }
    svg.write(QStringLiteral("%1/badges/badge%2.svg").arg(wordsFolder(dir, language)).arg(badge));
}

// A curved arrow along a circle around `c`, running clockwise on screen from
// angle `from` to `to` (degrees), its head reaching `headLength` further.
QPainterPath curvedArrow(QPointF c, qreal radius, qreal band, qreal from, qreal to, qreal headLength, qreal headWidth)
{
    auto at = [&](qreal r, qreal deg) {
        const qreal a = qDegreesToRadians(deg);
        return QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    };
    const qreal outer = radius + band / 2, inner = radius - band / 2;
    std::vector<QPointF> pts;
    for (qreal a = from; a < to; a += 2)
        pts.push_back(at(outer, a));
    pts.push_back(at(outer, to));
    pts.push_back(at(outer + headWidth, to));
    pts.push_back(at(radius, to + headLength));
    pts.push_back(at(inner - headWidth, to));
    for (qreal a = to; a > from; a -= 2)
        pts.push_back(at(inner, a));
    pts.push_back(at(inner, from));
    return polygonPath(pts);
}

// Emblems: two curved arrows chasing each other on a sky-blue square, one in
// the seat's colour (grey for the starting emblem).
void writeEmblem(const QString &dir, int seat)
{
    Svg svg(137, 137);
    const QString colour = seat == 0 ? QStringLiteral("#9a9a9a") : QLatin1String(seatColours[seat].full);
    svg << QStringLiteral("<defs><linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                          "<stop offset=\"0\" stop-color=\"#a6dcf5\"/>"
                          "<stop offset=\"1\" stop-color=\"#7cc4ea\"/></linearGradient></defs>");
    svg << QStringLiteral("<rect x=\"0\" y=\"0\" width=\"137\" height=\"137\" fill=\"url(#sky)\"/>");
    svg << QStringLiteral("<rect x=\"3\" y=\"3\" width=\"131\" height=\"131\" fill=\"none\" "
                          "stroke=\"#ffffff\" stroke-opacity=\"0.7\" stroke-width=\"2\"/>");
    const QPointF c(68.5, 68.5);
    const QString style = QStringLiteral("stroke=\"%1\" stroke-width=\"2\" stroke-linejoin=\"round\"").arg(outline);
    const QPainterPath own = curvedArrow(c, 40, 17, 196, 318, 30, 8);
    const QPainterPath other = curvedArrow(c, 40, 17, 16, 138, 30, 8);
    svg << QStringLiteral("<path fill=\"#000000\" fill-opacity=\"0.18\" transform=\"translate(2.5 3)\" "
                          "d=\"%1\"/>")
               .arg(pathData(own) + pathData(other));
    svg << QStringLiteral("<path fill=\"#f7f9fc\" %1 d=\"%2\"/>").arg(style, pathData(other));
    svg << QStringLiteral("<path fill=\"%1\" %2 d=\"%3\"/>").arg(colour, style, pathData(own));
    svg << QStringLiteral("<circle cx=\"68.5\" cy=\"68.5\" r=\"9\" fill=\"%1\" %2/>").arg(colour, style);
    svg.write(QStringLiteral("%1/emblems/emblem%2.svg").arg(dir).arg(seat));
}

// A row of small pieces in the four seat colours, as an ornament.
void pieceRow(Svg &svg, qreal centreX, qreal y, qreal radius, qreal step)
{
    for (int s = 1; s <= 4; ++s) {
        const qreal x = centreX + (s - 2.5) * step;
        svg << QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\" stroke=\"%5\" "
                              "stroke-width=\"1.2\"/>")
                   .arg(num(x), num(y), num(radius), QLatin1String(seatColours[s].full), outline);
    }
}

// A double frame (navy outside, gold inside) with small diamonds in the corners.
void frame(Svg &svg, QRectF r)
{
    svg << QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"6\" fill=\"none\" "
                          "stroke=\"%5\" stroke-width=\"2.5\"/>")
               .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()), navy);
    const QRectF in = r.adjusted(5, 5, -5, -5);
    svg << QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"4\" fill=\"none\" "
                          "stroke=\"%5\" stroke-width=\"1.2\"/>")
               .arg(num(in.x()), num(in.y()), num(in.width()), num(in.height()), gold);
    for (QPointF p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        const qreal d = 6;
        svg << QStringLiteral("<polygon points=\"%1,%2 %3,%4 %1,%5 %6,%4\" fill=\"%7\" stroke=\"%8\" "
                              "stroke-width=\"1\"/>")
                   .arg(num(p.x()), num(p.y() - d), num(p.x() + d), num(p.y()), num(p.y() + d), num(p.x() - d), gold,
                        navy);
    }
}

QString skyGround(int width, int height)
{
    return QStringLiteral("<defs><linearGradient id=\"ground\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                          "<stop offset=\"0\" stop-color=\"#b3e2f7\"/>"
                          "<stop offset=\"1\" stop-color=\"#87ceeb\"/></linearGradient></defs>"
                          "<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" fill=\"url(#ground)\"/>")
        .arg(width)
        .arg(height);
}

// The main menu: a line of calligraphy above and one below the five
// captions, each caption in strong red on a pale tablet filling its hot
// area, so that the menu's cyan tint turns the red away visibly.
// The English menu has the same picture with English captions in the same
// hot areas; the two lines of verse stay, as ornament.
void writeMenu(const QString &dir, const QString &ui, const QString &calligraphy, Words language = Words::Persian)
{
    Svg svg(520, 320);
    svg << QStringLiteral("<defs><linearGradient id=\"ground\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                          "<stop offset=\"0\" stop-color=\"#e9f5ff\"/>"
                          "<stop offset=\"1\" stop-color=\"#c9e4fa\"/></linearGradient></defs>");
    svg << QStringLiteral("<rect x=\"0\" y=\"0\" width=\"520\" height=\"320\" fill=\"url(#ground)\"/>");
    frame(svg, QRectF(10, 10, 500, 300));

    const QFont callig = fontOf(calligraphy, 40, true);
    haloText(svg, fitInto(textPath(QStringLiteral(u"به نام خداوند جان و خرد"), callig), QRectF(70, 18, 380, 54)), navy,
             QStringLiteral("#ffffff"), 2.5);
    haloText(svg, fitInto(textPath(QStringLiteral(u"كزين برتر انديشه برنگذرد"), callig), QRectF(70, 248, 380, 54)),
             navy, QStringLiteral("#ffffff"), 2.5);

    pieceRow(svg, 260, 101, 6, 22);

    struct Entry {
        QRectF area; // the hot area: pointer strictly inside
        const char16_t *caption;
        const char16_t *english;
    };
    const Entry entries[] = {
        {QRectF(352, 128, 121, 25), u"بازي محلي", u"Local game"},
        {QRectF(200, 128, 121, 25), u"ايجاد ميزبان", u"Host a game"},
        {QRectF(48, 128, 121, 25), u"اتصال به ميزبان", u"Join a host"},
        {QRectF(272, 184, 105, 25), u"درباره بازي", u"About"},
        {QRectF(144, 184, 105, 25), u"خروج", u"Exit"},
    };
    // All captions share one size: the largest at which every one fits.
    const QFont captionFont = fontOf(ui, 17, true);
    std::vector<QPainterPath> captions;
    qreal scale = 1;
    for (const Entry &e : entries) {
        captions.push_back(
            textPath(QString::fromUtf16(language == Words::English ? e.english : e.caption), captionFont));
        scale = std::min(scale, fitScale(captions.back(), e.area.adjusted(7, 3, -7, -3)));
    }
    for (size_t i = 0; i < captions.size(); ++i) {
        const QRectF area = entries[i].area;
        svg << QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"5\" "
                              "fill=\"#fff7e6\" stroke=\"%5\" stroke-width=\"1\"/>")
                   .arg(num(area.x() + 1.5), num(area.y() + 1.5), num(area.width() - 3), num(area.height() - 3), gold);
        svg << fill(centreIn(captions[i], area, scale), QStringLiteral("#e00000"));
    }
    svg.write(QStringLiteral("%1/menu/menu.svg").arg(wordsFolder(dir, language)));
}

void writeSplash(const QString &dir, const QString &ui, const QString &calligraphy)
{
    {
        Svg svg(388, 223);
        svg << skyGround(388, 223);
        frame(svg, QRectF(9, 9, 370, 205));
        const QPainterPath p =
            fitInto(textPath(QStringLiteral(u"بسم الله الرحمن الرحيم"), fontOf(calligraphy, 56, true)),
                    QRectF(34, 40, 320, 120));
        haloText(svg, p, navy, QStringLiteral("#ffffff"), 3);
        // A thin gold rule with a diamond under the invocation.
        svg << QStringLiteral("<rect x=\"124\" y=\"178\" width=\"140\" height=\"1.6\" fill=\"%1\"/>").arg(gold);
        svg << QStringLiteral("<polygon points=\"194,172 201,179 194,186 187,179\" fill=\"%1\" "
                              "stroke=\"%2\" stroke-width=\"1\"/>")
                   .arg(gold, navy);
        svg.write(QStringLiteral("%1/splash/opening.svg").arg(dir));
    }
    {
        Svg svg(388, 223);
        svg << skyGround(388, 223);
        frame(svg, QRectF(9, 9, 370, 205));
        const QPainterPath persian =
            fitInto(textPath(QStringLiteral(u"تاورين"), fontOf(calligraphy, 80, true)), QRectF(94, 24, 200, 92));
        haloText(svg, persian, navy, QStringLiteral("#ffffff"), 3);
        const QPainterPath latin =
            fitInto(textPath(QStringLiteral("Tavrin"), fontOf(ui, 30, true)), QRectF(120, 124, 148, 34));
        haloText(svg, latin, QStringLiteral("#b3202e"), QStringLiteral("#ffffff"), 2.5);
        const QPainterPath version =
            fitInto(textPath(QStringLiteral("version 1.2"), fontOf(ui, 14, false)), QRectF(140, 163, 108, 16));
        svg << fill(version, navy);
        pieceRow(svg, 194, 194, 5.5, 18);
        svg.write(QStringLiteral("%1/splash/title.svg").arg(dir));
    }
}

// The English title: the name large in Latin letters, and in Persian under
// it where the Persian title has it in Latin.
void writeEnglishTitle(const QString &dir, const QString &ui, const QString &calligraphy)
{
    Svg svg(388, 223);
    svg << skyGround(388, 223);
    frame(svg, QRectF(9, 9, 370, 205));
    const QPainterPath latin =
        fitInto(textPath(QStringLiteral("Tavrin"), fontOf(calligraphy, 80, true)), QRectF(94, 30, 200, 80));
    haloText(svg, latin, navy, QStringLiteral("#ffffff"), 3);
    const QPainterPath persian =
        fitInto(textPath(QStringLiteral(u"تاورين"), fontOf(ui, 30, true)), QRectF(120, 120, 148, 38));
    haloText(svg, persian, QStringLiteral("#b3202e"), QStringLiteral("#ffffff"), 2.5);
    const QPainterPath version =
        fitInto(textPath(QStringLiteral("version 1.2"), fontOf(ui, 14, false)), QRectF(140, 163, 108, 16));
    svg << fill(version, navy);
    pieceRow(svg, 194, 194, 5.5, 18);
    svg.write(QStringLiteral("%1/en/splash/title.svg").arg(dir));
}

// The program icon: a small four-corner board with a white cross.
void writeIcon(const QString &dir)
{
    Svg svg(256, 256);
    svg << QStringLiteral("<rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"44\" fill=\"#87ceeb\" "
                          "stroke=\"%1\" stroke-width=\"10\"/>")
               .arg(navy);
    const QRectF corners[5] = {{}, {36, 36, 72, 72}, {148, 36, 72, 72}, {148, 148, 72, 72}, {36, 148, 72, 72}};
    for (int s = 1; s <= 4; ++s) {
        const QRectF r = corners[s];
        svg << QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"14\" fill=\"%5\" "
                              "stroke=\"%6\" stroke-width=\"6\"/>")
                   .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()), QLatin1String(seatColours[s].full),
                        outline);
        svg << QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"17\" fill=\"#ffffff\" stroke=\"%3\" "
                              "stroke-width=\"5\"/>")
                   .arg(num(r.center().x()), num(r.center().y()), outline);
    }
    svg << QStringLiteral("<circle cx=\"128\" cy=\"128\" r=\"20\" fill=\"%1\" stroke=\"%2\" "
                          "stroke-width=\"6\"/>")
               .arg(QLatin1String(seatColours[0].full), outline);
    svg.write(QStringLiteral("%1/icon/tavrin.svg").arg(dir));
}

QString loadFamily(const QString &file)
{
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        std::fprintf(stderr, "cannot load font %s\n", qPrintable(file));
        std::exit(1);
    }
    return families.front();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <assets folder> [calligraphy font file]\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString calligraphyFile = argc > 2
                                        ? QString::fromLocal8Bit(argv[2])
                                        : QStringLiteral("/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Bold.ttf");
    const QString ui = loadFamily(dir + QStringLiteral("/fonts/Vazirmatn-Bold.ttf"));
    loadFamily(dir + QStringLiteral("/fonts/Vazirmatn-Regular.ttf"));
    const QString calligraphy = loadFamily(calligraphyFile);

    for (const char *sub :
         {"pieces", "dice", "badges", "emblems", "menu", "splash", "icon", "en/badges", "en/menu", "en/splash"})
        QDir(dir).mkpath(QLatin1String(sub));
    for (int s = 0; s <= 4; ++s) {
        writePiece(dir, s);
        writeEmblem(dir, s);
    }
    for (int v = 1; v <= 6; ++v)
        writeDie(dir, v);
    for (int b = 1; b <= 8; ++b) {
        writeBadge(dir, b, ui);
        writeBadge(dir, b, ui, Words::English);
    }
    writeMenu(dir, ui, calligraphy);
    writeMenu(dir, ui, calligraphy, Words::English);
    writeSplash(dir, ui, calligraphy);
    writeEnglishTitle(dir, ui, calligraphy);
    writeIcon(dir);
    return 0;
}
