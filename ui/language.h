// The language the program speaks to its player: Persian, whose texts are
// the program's own, or English from the translation embedded at build time.
// Choosing one loads the translators (ours, and Qt's own for the standard
// buttons and context menus), and sets the direction that panels and
// messages take: right to left for Persian, left to right for English. The
// board, its numbering and the wire are the same in every language.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

enum class Language { Persian, English };

// The language for a desktop whose languages are `uiLanguages`, in order of
// preference (QLocale::uiLanguages()): English where English comes before
// Persian, Persian otherwise, also when neither is named (C, POSIX).
Language desktopLanguage(const QStringList &uiLanguages);

// "fa" or "en"; nothing for any other code.
std::optional<Language> languageFromCode(const QString &code);
QString languageCode(Language language);
// The language's own name for itself ("فارسی", "English").
QString languageName(Language language);

// The value of `--lang` among the program's `arguments` (fa or en), if one
// is given; `*unknown` tells an option given with another value.
std::optional<Language> languageArgument(const QStringList &arguments, bool *unknown = nullptr);
// The language the program starts in: `--lang` among `arguments`, else the
// one remembered from the about panel (`remembered`, a code), else the
// desktop's.
Language startLanguage(const QStringList &arguments, const QString &remembered, const QStringList &uiLanguages);

// The language spoken now: Persian until another one is applied.
Language currentLanguage();
// Makes `language` the one spoken: installs its translators on the running
// application, replacing those of the language before. Windows built from
// then on speak it; the main menu rebuilds its panels.
void applyLanguage(Language language);

// The direction of panels and messages in the current language.
Qt::LayoutDirection textDirection();
// The alignment that starts a line in the reading direction of the
// current language (right in Persian, left in English).
Qt::Alignment readingStart();

// The locale whose digits and dates the current language shows.
QLocale localLocale();
// `n` in the digits of the current language (Persian "۱۴", English "14").
QString localNumber(qint64 n);

// The embedded picture `path` in the current language: the artwork that
// carries words (":/menu/...", ":/splash/title.svg", ":/badges/...") has
// its English twin under ":/en/"; every other picture is the same.
QString localPicture(const QString &path);

} // namespace tavrin
