// How to play, inside the program: the Persian rules of the README
// ("راهنمای بازی"), built into the program, in a window of their own.
#pragma once

#include <QString>

class QWidget;

namespace tavrin {

// The rules section of the README, as Markdown (empty if it went missing).
QString howToPlayText();

// Opens (or raises) the how-to-play window over `parent`'s window and
// returns it; Esc or its close button closes it.
QWidget *showHowToPlay(QWidget *parent);

} // namespace tavrin
