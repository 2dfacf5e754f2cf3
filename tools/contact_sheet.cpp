// tavrin-sheet OUTDIR: writes contact_sheet.png (every picture of the game,
// labelled, at device pixel ratios 1 and 2) and board.png (a hot-seat board
// of four in the middle of play) into OUTDIR, for looking at the artwork and
// the board window without playing.
#include "board_picture.h"
#include "board_window.h"
#include "game_setup.h"
#include "pictures.h"
#include "records.h"
#include "scheduler.h"
#include "window_services.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTextStream>

#include <vector>

using namespace tavrin;

namespace {

struct Entry {
    QString label;
    QString path;
    QSize size;
};

std::vector<std::vector<Entry>> pictureGroups()
{
    std::vector<std::vector<Entry>> groups;
    std::vector<Entry> pieces;
    for (int s = 0; s <= 4; ++s)
        pieces.push_back({QStringLiteral("piece%1").arg(s), piecePicture(s), {25, 25}});
    groups.push_back(pieces);
    std::vector<Entry> dice;
    for (int v = 1; v <= 6; ++v)
        dice.push_back({QStringLiteral("die%1").arg(v), diePicture(v), {81, 57}});
    groups.push_back(dice);
    std::vector<Entry> badges;
    for (int b = 1; b <= 8; ++b)
        badges.push_back({QStringLiteral("badge%1").arg(b), badgePicture(b), {81, 57}});
    groups.push_back(badges);
    std::vector<Entry> emblems;
    for (int s = 0; s <= 4; ++s)
        emblems.push_back({QStringLiteral("emblem%1").arg(s), emblemPicture(s), {137, 137}});
    groups.push_back(emblems);
    groups.push_back({{QStringLiteral("menu"), QStringLiteral(":/menu/menu.svg"), {520, 320}}});
    groups.push_back({{QStringLiteral("opening"), QStringLiteral(":/splash/opening.svg"), {388, 223}},
                      {QStringLiteral("title"), QStringLiteral(":/splash/title.svg"), {388, 223}},
                      {QStringLiteral("icon"), QStringLiteral(":/icon/tavrin.svg"), {64, 64}}});
    return groups;
}

struct Cell {
    QString label;
    QPixmap one; // dpr 1
    QPixmap two; // dpr 2, drawn at its full pixel size
};

// Every picture with its name, the dpr 1 rendering beside the dpr 2 one.
QImage contactSheet()
{
    std::vector<std::vector<Cell>> rows;
    for (const auto &group : pictureGroups()) {
        std::vector<Cell> row;
        for (const Entry &e : group)
            row.push_back({e.label, loadPicture(e.path, e.size, 1), loadPicture(e.path, e.size, 2)});
        rows.push_back(row);
    }
    const char *kinds[] = {"board (hot-seat)", "board (host)", "board (guest)"};
    const BoardKind kindValues[] = {BoardKind::HotSeat, BoardKind::Host, BoardKind::Guest};
    for (int k = 0; k < 3; ++k)
        rows.push_back(
            {{QString::fromLatin1(kinds[k]), boardPicture(kindValues[k], 1), boardPicture(kindValues[k], 2)}});

    const int margin = 16, gap = 24, labelHeight = 18;
    auto cellWidth = [&](const Cell &c) {
        return c.one.width() + 8 + c.two.width(); // physical pixels
    };
    auto cellHeight = [&](const Cell &c) { return labelHeight + std::max(c.one.height(), c.two.height()); };
    int width = 0, height = margin;
    for (const auto &row : rows) {
        int w = margin, h = 0;
        for (const Cell &c : row) {
            w += cellWidth(c) + gap;
            h = std::max(h, cellHeight(c));
        }
        width = std::max(width, w + margin);
        height += h + gap;
    }

    QImage sheet(width, height + margin, QImage::Format_ARGB32_Premultiplied);
    // A checked ground shows which parts of a picture are transparent.
    QPainter painter(&sheet);
    const QColor light(236, 236, 236), dark(214, 214, 214);
    for (int y = 0; y < sheet.height(); y += 8)
        for (int x = 0; x < sheet.width(); x += 8)
            painter.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? dark : light);
    painter.setFont(interfaceFont(9, true));
    int y = margin;
    for (const auto &row : rows) {
        int x = margin, h = 0;
        for (const Cell &c : row) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(x, y, cellWidth(c), labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             c.label + QStringLiteral("  (1x, 2x)"));
            // Draw the pictures pixel for pixel: the 2x one at twice the size.
            QPixmap one = c.one, two = c.two;
            one.setDevicePixelRatio(1);
            two.setDevicePixelRatio(1);
            painter.drawPixmap(x, y + labelHeight, one);
            painter.drawPixmap(x + one.width() + 8, y + labelHeight, two);
            x += cellWidth(c) + gap;
            h = std::max(h, cellHeight(c));
        }
        y += h + gap;
    }
    return sheet;
}

// A hot-seat board of four after a few turns: pieces out on the track, a
// capture-free position, seat 1's die face and its target marker shown.
QImage boardInPlay()
{
    Records records;
    records.appTitle = composeAppTitle();
    setUpHotSeatGame(
        records, {QStringLiteral(u"مريم"), QStringLiteral(u"علي"), QStringLiteral(u"سارا"), QStringLiteral(u"كاوه")});
    VirtualScheduler clock;
    BoardWindow window(records, clock, BoardRole{});
    window.showSeats();
    Board &board = window.board();
    board.startGame();
    const Action script[] = {
        {Action::Roll, 1, 0, 6}, {Action::Click, 1, 1, 0}, // seat 1 enters
        {Action::Roll, 1, 0, 5}, {Action::Click, 1, 1, 0}, // and moves to 6
        {Action::Roll, 2, 0, 6}, {Action::Click, 2, 1, 0}, // seat 2 enters
        {Action::Roll, 2, 0, 3}, {Action::Click, 2, 1, 0}, // and moves to 16
        {Action::Roll, 3, 0, 6}, {Action::Click, 3, 2, 0}, // seat 3 enters
        {Action::Roll, 3, 0, 2}, {Action::Click, 3, 2, 0}, // and moves to 27
        {Action::Roll, 4, 0, 4},                           // seat 4 cannot move
        {Action::Roll, 1, 0, 6}, {Action::Click, 1, 2, 0}, // seat 1's second piece
        {Action::Roll, 1, 0, 3}, {Action::Hover, 1, 1, 0}, // the marker on square 9
    };
    for (const Action &a : script) {
        board.apply(a);
        clock.runUntilIdle();
    }
    window.show();
    return window.grab().toImage();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerBundledFonts();
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: tavrin-sheet OUTDIR\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        err << "cannot create " << out.path() << "\n";
        return 1;
    }
    RecordingWindowServices services; // nothing here may open a dialog
    setWindowServices(&services);
    bool ok = contactSheet().save(out.filePath(QStringLiteral("contact_sheet.png")));
    ok = boardInPlay().save(out.filePath(QStringLiteral("board.png"))) && ok;
    setWindowServices(nullptr);
    if (!ok) {
        err << "cannot write the pictures into " << out.path() << "\n";
        return 1;
    }
    return 0;
}
