// The English translation is complete: lupdate run over the program's
// sources into a copy of translations/tavrin_en.ts finds no text without
// its English (lupdate itself reports such texts but does not fail on
// them), no entry left over from a text that is gone, and every
// translation keeps its source's placeholders.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <set>

namespace {

// One message of the .ts file, with the name of the context it was read under.
struct Entry {
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty
};

// Makes one flat pass over the start elements: a "name" sets the context for every later message,
// a "message" opens a new entry, and "source" and "translation" fill the latest one. A file that
// cannot be opened gives no entries, and the test's non-empty check then fails.
std::vector<Entry> readTs(const QString &path)
{
    std::vector<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            entries.push_back({context, {}, {}, {}});
        else if (xml.name() == QLatin1String("source") && !entries.empty())
            entries.back().source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && !entries.empty()) {
            // The type is read before readElementText, because reading the text moves the reader
            // past the start element and its attributes.
            entries.back().type = xml.attributes().value(QLatin1String("type")).toString();
            entries.back().translation = xml.readElementText();
        }
    }
    return entries;
}

// A multiset, so counts matter but order does not: "%1 of %1" differs from "%1", while "%2 %1"
// equals "%1 %2". Only one digit follows the %, so "%10" counts as "%1".
std::multiset<QString> placeholders(const QString &text)
{
    std::multiset<QString> found;
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    for (const auto &m : marker.globalMatch(text))
        found.insert(m.captured());
    return found;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void englishIsComplete()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(QStringLiteral("tavrin_en.ts"));
        QVERIFY(QFile::copy(QStringLiteral(TS_FILE), copy));
        // The copy keeps the source file's permissions, so it is made writable for lupdate to
        // update it in place.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

        QProcess lupdate;
        // Merged channels let the failure message below carry both lupdate's output and its
        // errors.
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        const QDir source(QStringLiteral(SOURCE_DIR));
        lupdate.start(QStringLiteral(LUPDATE),
                      {QStringLiteral("-locations"), QStringLiteral("none"), source.filePath(QStringLiteral("ui")),
                       source.filePath(QStringLiteral("app")), source.filePath(QStringLiteral("net")),
                       QStringLiteral("-ts"), copy});
        // Waits at most two minutes; a slower lupdate fails the test.
        QVERIFY(lupdate.waitForFinished(120000));
        QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
                 lupdate.readAll().constData());

        const std::vector<Entry> entries = readTs(copy);
        QVERIFY(!entries.empty());
        QStringList faults;
        for (const Entry &e : entries) {
            const QString where = e.context + QStringLiteral(": ") + e.source;
            // Missing English is reported first. Any other type, such as "vanished" or "obsolete",
            // marks an entry whose source text is gone. Placeholders are compared only for
            // finished entries.
            if (e.type == QLatin1String("unfinished") || e.translation.isEmpty())
                faults << QStringLiteral("no English for ") + where;
            else if (!e.type.isEmpty())
                faults << e.type + QStringLiteral(" entry ") + where;
            else if (placeholders(e.source) != placeholders(e.translation))
                faults << QStringLiteral("placeholders differ in ") + where;
        }
        // All faults are listed at once, one per line.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "test_translations.moc"
