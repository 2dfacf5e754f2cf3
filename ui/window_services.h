// What every window needs from the platform beyond Qt's widgets: message
// boxes, ending the program at once, and the interface font. The program
// uses the Qt-backed services; tests install a recording stand-in so that
// no dialog ever blocks them.
#pragma once

#include <QFont>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace tavrin {

class WindowServices {
public:
    enum class Icon { Warning, Information, Critical };

    virtual ~WindowServices() = default;
    // Shows a message with one OK button. The box does not block the event
    // loop; `closed` runs once the user has dismissed it. An empty title
    // stands for the program's name.
    virtual void messageBox(QWidget *parent, const QString &text, Icon icon, const QString &title = {},
                            std::function<void()> closed = {}) = 0;
    // Ends the program at once: no window's close handler runs and every
    // connection is dropped with the process.
    virtual void endProgram() = 0;
};

// Real message boxes and a real end of the program.
class QtWindowServices final : public WindowServices {
public:
    void messageBox(QWidget *parent, const QString &text, Icon icon, const QString &title,
                    std::function<void()> closed) override;
    void endProgram() override;
};

// Remembers every request instead of acting on it.
class RecordingWindowServices final : public WindowServices {
public:
    struct Message {
        QString text;
        Icon icon;
        QString title;
    };
    void messageBox(QWidget *, const QString &text, Icon icon, const QString &title,
                    std::function<void()> closed) override;
    void endProgram() override { ++endRequests; }

    // Dismisses the oldest open message, running its `closed` action.
    void dismiss();

    std::vector<Message> messages;
    int endRequests = 0;

private:
    std::vector<std::function<void()>> pending_;
};

// The services the program's windows use (the Qt ones unless replaced).
WindowServices &windowServices();
void setWindowServices(WindowServices *services); // nullptr restores the Qt ones

// The program's name, the title of message boxes that give none.
inline const QString ProgramName = QStringLiteral("Tavrin");

// The interface font: Tahoma where the machine has it, otherwise the bundled
// Persian font, at `points` size.
QFont interfaceFont(qreal points, bool bold = false);

} // namespace tavrin
