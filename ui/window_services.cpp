#include "window_services.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>

#include "language.h"
#include "pictures.h"

namespace tavrin {

void QtWindowServices::messageBox(QWidget *parent, const QString &text, Icon icon, const QString &title,
                                  std::function<void()> closed)
{
    const QMessageBox::Icon qtIcon = icon == Icon::Warning       ? QMessageBox::Warning
                                     : icon == Icon::Information ? QMessageBox::Information
                                                                 : QMessageBox::Critical;
    auto *box = new QMessageBox(qtIcon, title.isEmpty() ? ProgramName : title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setLayoutDirection(textDirection());
    box->setFont(interfaceFont(9.75));
    if (closed)
        QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)] { closed(); });
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->show();
}

void QtWindowServices::endProgram()
{
    QCoreApplication::exit(0);
}

void RecordingWindowServices::messageBox(QWidget *, const QString &text, Icon icon, const QString &title,
                                         std::function<void()> closed)
{
    messages.push_back({text, icon, title});
    pending_.push_back(std::move(closed));
}

void RecordingWindowServices::dismiss()
{
    if (pending_.empty())
        return;
    auto closed = std::move(pending_.front());
    pending_.erase(pending_.begin());
    if (closed)
        closed();
}

namespace {
WindowServices *current = nullptr;
}

WindowServices &windowServices()
{
    static QtWindowServices qtServices;
    return current ? *current : qtServices;
}

void setWindowServices(WindowServices *services)
{
    current = services;
}

QFont interfaceFont(qreal points, bool bold)
{
    // Tahoma where the machine has it, else the bundled font: the choice is
    // made when text is first drawn, so asking for the font costs nothing
    // (a window shown before any text, like the splash, never loads the
    // font database).
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), BundledFontFamily});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace tavrin
