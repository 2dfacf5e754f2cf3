// The how-to-play window.
#include "board_help.h"

#include "language.h"
#include "window_services.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tavrin {

// The help text is read from the program's resources. It is empty when the file cannot be opened
// or the heading for the current language is not found.
QString howToPlayText()
{
    QFile file(QStringLiteral(":/help/README.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString all = QString::fromUtf8(file.readAll());
    // The README's heading over the rules in the program's language.
    const QString heading = QCoreApplication::translate("BoardHelp", "## راهنمای بازی");
    const qsizetype start = all.indexOf(heading);
    if (start < 0)
        return {};
    // The search starts after the heading so that it cannot match the heading itself. The leading
    // newline limits matches to a new second-level heading, not "###". Without a next heading the
    // text runs to the end.
    const qsizetype end = all.indexOf(QStringLiteral("\n## "), start + heading.size());
    return all.mid(start, end < 0 ? -1 : end - start).trimmed();
}

QWidget *showHowToPlay(QWidget *parent)
{
    // QPointer turns null once the dialog deletes itself on close. While it is open, later calls
    // raise the same dialog instead of making another.
    static QPointer<QDialog> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return open;
    }
    // The dialog is parented to the parent's top-level window rather than to the widget itself.
    auto *dialog = new QDialog(parent ? parent->window() : nullptr);
    dialog->setObjectName(QStringLiteral("howToPlay"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QCoreApplication::translate("BoardHelp", "راهنماي بازي"));
    dialog->setLayoutDirection(textDirection());
    dialog->setFont(interfaceFont(10));
    auto *text = new QTextBrowser(dialog);
    text->setObjectName(QStringLiteral("howToPlayText"));
    text->setMarkdown(howToPlayText());
    text->setAccessibleName(QCoreApplication::translate("BoardHelp", "راهنماي بازي"));
    text->setOpenExternalLinks(false);
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QCoreApplication::translate("BoardHelp", "بستن"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog->resize(520, 460);
    dialog->show();
    dialog->activateWindow();
    text->setFocus();
    open = dialog;
    return dialog;
}

} // namespace tavrin
