// The two ways a player gives input, as rows of a data-driven test: a bool
// column "keyboard", false for the mouse and true for the keyboard.
#pragma once

#include <QTest>

inline void addMouseAndKeyboardRows()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("mouse") << false;
    QTest::newRow("keyboard") << true;
}
