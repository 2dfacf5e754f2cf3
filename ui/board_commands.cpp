// The board window's keys and what they do.
#include "board_commands.h"

#include "board_help.h"
#include "board_layout.h"
#include "board_window.h"
#include "preferences.h"
#include "window_services.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>

namespace tavrin {

QWidget *BoardCommands::askNewGame()
{
    if (window_.board().over()) {
        window_.leaveForNewGame();
        return nullptr;
    }
    auto *box =
        new QMessageBox(QMessageBox::Question, window_.records().appTitle,
                        QCoreApplication::translate("BoardCommands", "بازي رها شود و براي بازي تازه به منو برگرديم؟"),
                        QMessageBox::Yes | QMessageBox::No, &window_);
    box->setObjectName(QStringLiteral("confirmNewGame"));
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, &window_, [this, box] {
        if (box->clickedButton() == box->button(QMessageBox::Yes))
            window_.leaveForNewGame();
    });
    box->open();
    box->activateWindow(); // the keys that asked go on to answer
    return box;
}

// The window's commands by key. They are shortcuts, which also find them
// under other keyboard layouts; a key that reaches the window without
// firing one (no window is active, as without a window manager) is matched
// by handle() on its way through the window's keyPressEvent.
namespace {
using Command = BoardCommands::Command;
struct CommandKey {
    QKeyCombination key;
    BoardCommands::Command command;
};
const CommandKey commandKeys[] = {
    {Qt::CTRL | Qt::Key_N, Command::NewGame},
    {Qt::CTRL | Qt::Key_Q, Command::Quit},
    {Qt::CTRL | Qt::Key_Plus, Command::ZoomIn},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Plus, Command::ZoomIn}, // plus over = on most layouts
    {Qt::CTRL | Qt::Key_Equal, Command::ZoomIn},            // the same key without Shift
    {Qt::CTRL | Qt::Key_Minus, Command::ZoomOut},
    {Qt::CTRL | Qt::Key_0, Command::ZoomReset},
    {QKeyCombination(Qt::Key_F1), Command::Help},
};
} // namespace

BoardCommands::BoardCommands(BoardWindow &window) : QObject(&window), window_(window)
{
    for (const CommandKey &k : commandKeys) {
        auto *shortcut = new QShortcut(QKeySequence(k.key), &window_);
        connect(shortcut, &QShortcut::activated, this, [this, command = k.command] { run(command); });
    }
}

bool BoardCommands::handle(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    for (const CommandKey &k : commandKeys)
        if (k.key.key() == event->key() && k.key.keyboardModifiers() == modifiers) {
            run(k.command);
            return true;
        }
    return false;
}

void BoardCommands::run(Command command)
{
    switch (command) {
    case Command::NewGame:
        askNewGame();
        return;
    case Command::Quit:
        windowServices().endProgram();
        return;
    case Command::Help:
        showHowToPlay(&window_);
        return;
    case Command::ZoomIn:
    case Command::ZoomOut:
    case Command::ZoomReset:
        break;
    }
    const int now = window_.zoom();
    int percent = command == Command::ZoomReset ? 100 : BoardZoom::step(now, command == Command::ZoomIn ? 1 : -1);
    // No larger than the screen holds.
    if (const QScreen *s = window_.screen(); s && command == Command::ZoomIn) {
        const QSize room = s->availableGeometry().size();
        const QSize chrome = window_.frameGeometry().size() - window_.size();
        const QSize want = QSize(board_layout::Width, board_layout::Height) * (percent / 100.0) + chrome;
        if (want.width() > room.width() || want.height() > room.height())
            percent = now;
    }
    window_.setZoom(percent);
    preferences().setBoardZoom(percent);
}

} // namespace tavrin
