// The about and exit panels of the main menu.
#include "info_panels.h"

#include "language.h"
#include "version.h"
#include "window_look.h"
#include "window_services.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace tavrin {

namespace {

QString creditsText()
{
    return QCoreApplication::translate("InfoPanels", "تاورين، بازي تخته اي منچ براي دو تا چهار بازيكن\n"
                                                     "روي يك رايانه يا در شبكه، با ميزبان و ميهمان\n"
                                                     "هر بازيكن با شش مهره اي را از خانه بيرون مي آورد\n"
                                                     "و نخستين كسي كه هر چهار مهره را به خانه برساند فاتح است");
}

const QString ProjectAddress = QStringLiteral("https://github.com/tavrin/tavrin");

// The version and the licences, and the project's address: two lines in
// a smaller type in the free strip right of OK, under the credits and
// ending at their right edge.
constexpr int NoticePointSize = 8;
constexpr int LanguageButtonWidth = 52;

QString notice()
{
    return QCoreApplication::translate("InfoPanels", "نسخه %1.%2.%3 · برنامه: MIT · قلم وزيرمتن: SIL OFL 1.1")
        .arg(build::VersionMajor)
        .arg(build::VersionMinor)
        .arg(build::VersionRevision);
}

} // namespace

AboutPanel::AboutPanel(MenuLink &menu, QWidget *parent) : MenuPanel(Index, menu, parent)
{
    const QRect creditsPlace = twipRect(960, 480, 5490, 1440);
    QLabel *credits = addTextLabel(QStringLiteral("lblAMessage"), creditsText(), creditsPlace);
    ok_ = addButton(QStringLiteral("cmdAOk"), QCoreApplication::translate("InfoPanels", "قبول"), startButtonRect());
    connect(ok_, &QPushButton::clicked, this, [this] { closeMe(); });

    QFont small = font();
    small.setPointSize(NoticePointSize);
    auto addNoticeLine = [&](const QString &name, const QString &text, int top, Qt::TextFormat format) {
        auto *line = new QLabel(this);
        line->setObjectName(name);
        line->setFont(small);
        line->setTextFormat(format);
        line->setText(text);
        line->setLayoutDirection(textDirection());
        line->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
        QRect sized(QPoint(), line->sizeHint());
        sized.moveTopRight(QPoint(creditsPlace.right(), top));
        line->setGeometry(sized);
        return line;
    };
    QLabel *version =
        addNoticeLine(QStringLiteral("lblAVersion"), notice(), credits->geometry().bottom() + 1, Qt::PlainText);
    // The address opens in the browser; Tab reaches it, Enter opens it.
    QLabel *address =
        addNoticeLine(QStringLiteral("lblAAddress"), QStringLiteral("<a href=\"%1\">%1</a>").arg(ProjectAddress),
                      version->geometry().bottom() + 1, Qt::RichText);
    address->setOpenExternalLinks(true);
    address->setTextInteractionFlags(Qt::TextBrowserInteraction);
    address->setAccessibleName(QCoreApplication::translate("InfoPanels", "نشاني پروژه"));
    address->setAccessibleDescription(ProjectAddress);
    const Language other = currentLanguage() == Language::English ? Language::Persian : Language::English;
    // In the smaller type, at the left of Cancel's place, so that it stays
    // clear of where the entries lie under the panel.
    QRect languagePlace = cancelButtonRect();
    languagePlace.setWidth(LanguageButtonWidth);
    QPushButton *language = addButton(QStringLiteral("cmdALanguage"), languageName(other), languagePlace);
    language->setFont(small);
    language->setAccessibleName(QCoreApplication::translate("InfoPanels", "زبان: %1").arg(languageName(other)));
    connect(language, &QPushButton::clicked, this, [this, other] { this->menu().changeLanguage(languageCode(other)); });
    setKeyOrder({ok_, address, language});
}

void AboutPanel::acceptByKey()
{
    // On the address, Enter is the link's own.
    ok_->click();
}

void AboutPanel::leaveByKey()
{
    ok_->click();
}

ExitPanel::ExitPanel(MenuLink &menu, QWidget *parent) : MenuPanel(Index, menu, parent)
{
    addTextLabel(QStringLiteral("lblEMessage"),
                 QCoreApplication::translate("InfoPanels", "آيا مي خواهيد از بازي خارج شويد؟"),
                 twipRect(3630, 480, 2820, 240));
    QPushButton *ok =
        addButton(QStringLiteral("cmdEOk"), QCoreApplication::translate("InfoPanels", "قبول"), startButtonRect());
    cancel_ = addButton(QStringLiteral("cmdECancel"), QCoreApplication::translate("InfoPanels", "انصراف"),
                        cancelButtonRect());
    connect(ok, &QPushButton::clicked, this, [] { windowServices().endProgram(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { closeMe(); });
    // Staying is the safe first choice: the keyboard starts on Cancel.
    setKeyOrder({cancel_, ok});
}

void ExitPanel::leaveByKey()
{
    cancel_->click();
}

} // namespace tavrin
