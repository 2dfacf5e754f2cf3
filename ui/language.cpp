// The program's languages and their translators.
#include "language.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace tavrin {

namespace {

// Only applyLanguage changes this; until then every query answers for Persian.
Language current = Language::Persian;
// After applyLanguage at most one of these is set: ours for English, qts for Persian. Both are
// owned here so they can be uninstalled before they are destroyed.
std::unique_ptr<QTranslator> ours;
std::unique_ptr<QTranslator> qts;

// The translations built into the program (translations/tavrin_<code>.ts).
const QString OurTranslations = QStringLiteral(":/i18n");

// The application keeps a pointer to an installed translator, so it is removed first and only then
// deleted.
void dropTranslator(std::unique_ptr<QTranslator> &translator)
{
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

// On a failed load or install the translator is destroyed and null comes back; the language still
// applies, only without that translation.
std::unique_ptr<QTranslator> loadTranslator(const QString &name, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder) || !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

} // namespace

Language desktopLanguage(const QStringList &uiLanguages)
{
    for (const QString &tag : uiLanguages) {
        // Only the primary subtag counts, with either separator and any case: "fa-IR", "fa_IR" and
        // "FA" all give "fa". For {"de-DE", "en-US", "fa-IR"} the German tag is skipped and
        // English wins.
        const QString primary = tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (primary == QLatin1String("en"))
            return Language::English;
        if (primary == QLatin1String("fa"))
            return Language::Persian;
    }
    return Language::Persian;
}

std::optional<Language> languageFromCode(const QString &code)
{
    if (code == QLatin1String("fa"))
        return Language::Persian;
    if (code == QLatin1String("en"))
        return Language::English;
    return std::nullopt;
}

QString languageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("fa");
}

QString languageName(Language language)
{
    return language == Language::English ? QStringLiteral("English") : QStringLiteral(u"فارسی");
}

// Only the first usable option counts. A bare "--lang" as the last word has no value and is
// skipped. The codes are matched exactly, so "--lang=EN" sets *unknown and gives nothing.
std::optional<Language> languageArgument(const QStringList &arguments, bool *unknown)
{
    if (unknown)
        *unknown = false;
    // The first word is the program; a value follows the option, or is
    // joined to it by "=".
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString value;
        if (arguments[i] == QLatin1String("--lang") && i + 1 < arguments.size())
            value = arguments[i + 1];
        else if (arguments[i].startsWith(QLatin1String("--lang=")))
            value = arguments[i].mid(7);
        else
            continue;
        const auto language = languageFromCode(value);
        if (!language && unknown)
            *unknown = true;
        return language;
    }
    return std::nullopt;
}

Language startLanguage(const QStringList &arguments, const QString &remembered, const QStringList &uiLanguages)
{
    // A missing or unknown --lang value falls through to the remembered code, then to the desktop.
    if (const auto given = languageArgument(arguments))
        return *given;
    if (const auto chosen = languageFromCode(remembered))
        return *chosen;
    return desktopLanguage(uiLanguages);
}

Language currentLanguage()
{
    return current;
}

void applyLanguage(Language language)
{
    current = language;
    // Both are dropped before one is loaded, so a switch never leaves two translations installed.
    dropTranslator(ours);
    dropTranslator(qts);
    // Our Persian texts are the sources themselves: only Qt's own need one.
    if (language == Language::English)
        ours = loadTranslator(QStringLiteral("tavrin_en"), OurTranslations);
    else
        qts = loadTranslator(QStringLiteral("qtbase_fa"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Qt's Persian would turn the whole program right to left; the board
    // and its numbering stay as they are, left to right, in every language:
    // panels and messages take their direction one by one.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

Qt::LayoutDirection textDirection()
{
    return current == Language::English ? Qt::LeftToRight : Qt::RightToLeft;
}

Qt::Alignment readingStart()
{
    return (current == Language::English ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute;
}

QLocale localLocale()
{
    return current == Language::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                        : QLocale(QLocale::Persian, QLocale::Iran);
}

QString localNumber(qint64 n)
{
    // QString::number gives ASCII digits. In Persian each digit d becomes U+06F0 + d and the minus
    // sign stays, so -14 reads "-۱۴".
    QString text = QString::number(n);
    if (current == Language::Persian) {
        for (QChar &c : text)
            if (c.isDigit())
                c = QChar(0x06F0 + c.digitValue());
    }
    return text;
}

QString localPicture(const QString &path)
{
    // Persian is the artwork's own language, so every path stays as it is.
    if (current != Language::English)
        return path;
    static const QString worded[] = {QStringLiteral(":/menu/"), QStringLiteral(":/splash/title.svg"),
                                     QStringLiteral(":/badges/")};
    for (const QString &prefix : worded)
        if (path.startsWith(prefix))
            return QStringLiteral(":/en/") + path.mid(2);
    return path;
}

} // namespace tavrin
