// Saved games at the program's start: the offer to continue an interrupted
// hot-seat game over the first menu, `--resume`, and a game file named on
// the command line.
#pragma once

#include "game_library.h"
#include "resume_offer.h"

#include <QObject>
#include <QPointer>

namespace tavrin {

class BoardWindow;
class MainMenu;
class ReplayViewer;
class MenuServices;

class SavedGameStart final : public QObject {
    Q_OBJECT
public:
    SavedGameStart(MenuServices &services, const GameLibrary &library, QObject *parent = nullptr);

    // Handles the command line: `--resume` opens the newest unfinished
    // hot-seat or hosted game at once, a file name opens that file (an
    // unfinished hot-seat or hosted game resumes, any other game opens in
    // the replay viewer).
    // Returns whether a
    // window was opened (the splash is then left out). A file that cannot
    // be read is named in a message and the program starts as usual.
    bool openFromArguments(const QStringList &arguments);

    // Offers the newest unfinished hot-seat or hosted game over `menu`, if
    // there is one.
    void offerOver(MainMenu *menu);
    // The offer on screen, if any.
    ResumeOffer *offer() const { return offer_; }

    // `game` in the replay viewer, shown.
    ReplayViewer *openViewer(const GameFile &game);
    // The game in `entry` on a hot-seat board, or a hosted game on a host
    // board listening again, shown; nullptr (and a message naming why) when
    // a hosted game cannot be resumed.
    BoardWindow *resume(const GameLibrary::Entry &entry);

private:
    MenuServices &services_;
    const GameLibrary &library_;
    QPointer<ResumeOffer> offer_;
};

} // namespace tavrin
