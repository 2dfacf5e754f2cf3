// The splash window: the opening picture for three seconds, the title
// picture for three more, then the main menu takes over. A key or a click
// on the splash opens the menu at once.
#pragma once

#include "scheduler.h"

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace tavrin {

class Splash : public QWidget {
    Q_OBJECT
public:
    static constexpr int TickMs = 3000;

    // A hidden splash with `caption`, ticking on `scheduler`.
    Splash(const QString &caption, Scheduler &scheduler, QWidget *parent = nullptr);
    ~Splash() override;

    // Shows the window with the opening picture ("imgBesmellah") and starts
    // the ticks. From now until the hand-over, closing the splash ends the
    // program.
    void load();

signals:
    // The second tick: the menu is to open now. The splash closes itself
    // right after, without ending the program.
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void tick();
    // Hands over to the menu now: no further tick, the menu opens, the
    // splash closes without ending the program.
    void openMenu();

    Scheduler &scheduler_;
    Scheduler::TaskId tick_ = 0;
    QLabel *opening_ = nullptr;
    QPixmap title_;
    bool endsProgramOnClose_ = false;
};

} // namespace tavrin
