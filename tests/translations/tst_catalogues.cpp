/*
 * Checks the translation catalogues listed at build time, with one test row per catalogue.
 * readCatalogue() turns a .ts file into a flat list of entries, on which both tests work. The
 * first test reads a temporary copy before and after lupdate has updated it, and reports
 * untranslated, stale and missing entries. The second reads the catalogue itself and compares
 * placeholders and accelerators of source and translation. Both gather their findings in lists, so
 * that one run names every faulty entry of a kind.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// One <message> of a .ts catalogue.
struct CatalogueEntry
{
    QString context;
    QString source;
    QString translation;
    // "" for a finished translation, else "unfinished", "vanished" or "obsolete".
    QString state;

    QString describe() const { return QStringLiteral("%1: \"%2\"").arg(context, source); }
};

// Returns the messages in file order, or nullopt with the reason in `error`, which is left
// untouched on success.
std::optional<QList<CatalogueEntry>> readCatalogue(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    QList<CatalogueEntry> entries;
    // Kept across messages: a <name> comes before the messages of its context and holds for them
    // until the next one.
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            CatalogueEntry entry{context, {}, {}, {}};
            // Visits the direct children of this <message> and stops at its end tag. Each child
            // must be consumed whole, by reading or skipping it, or the loop would stop early at
            // the child's end tag.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"source") {
                    entry.source = xml.readElementText();
                } else if (xml.name() == u"translation") {
                    // A finished translation has no type attribute, which gives the empty state.
                    entry.state = xml.attributes().value(QStringLiteral("type")).toString();
                    // Plural translations hold <numerusform> children, which the default mode
                    // would report as an error; here their texts are joined into one string.
                    entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else {
                    xml.skipCurrentElement();
                }
            }
            entries.append(entry);
        }
    }
    // atEnd() is also true after a parse error, so the loop ends the same way for broken XML.
    // Without this check a truncated catalogue would pass as a shorter one.
    if (xml.hasError()) {
        *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return std::nullopt;
    }
    return entries;
}

// Collects what follows the percent sign, without the L that asks for localized digits: "%1 of
// %L2" gives {1, 2} and "%n files" gives {n}. As a set it ignores order and repetition, so a
// translation may rearrange its placeholders.
QSet<QString> placeholdersOf(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%L?(\\d+|n)"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        found.insert(match.captured(1));
    return found;
}

// Single ampersands mark keyboard accelerators; "&&" is a literal one.
int acceleratorsIn(QString text)
{
    // The literal pairs go first, or they would count as two accelerators: "Save && &Quit" leaves
    // one ampersand. `text` is a copy, so the caller's string stays as it is.
    text.remove(QStringLiteral("&&"));
    return int(text.count(QLatin1Char('&')));
}

QString listed(const QStringList& lines)
{
    return QStringLiteral("\n  ") + lines.join(QStringLiteral("\n  "));
}

} // namespace

class CataloguesTest : public QObject
{
    Q_OBJECT

private slots:
    void coverEveryTextOfTheSources_data();
    void coverEveryTextOfTheSources();
    void translationsKeepPlaceholdersAndAccelerators_data();
    void translationsKeepPlaceholdersAndAccelerators();
};

namespace {

// Shared by both _data slots. The catalogue paths come in one string, separated by |, and a row is
// named after the last part of its path.
void addCatalogueRows()
{
    QTest::addColumn<QString>("catalogue");
    const QStringList catalogues =
        QStringLiteral(VORNIK_CATALOGUES).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString& catalogue : catalogues)
        QTest::newRow(qPrintable(catalogue.section(QLatin1Char('/'), -1))) << catalogue;
}

} // namespace

void CataloguesTest::coverEveryTextOfTheSources_data()
{
    addCatalogueRows();
}

// lupdate, run on a copy of the catalogue over every source, adds each text
// it finds that the catalogue lacks as unfinished and marks each entry that
// no source holds any more as vanished.
void CataloguesTest::coverEveryTextOfTheSources()
{
    QFETCH(QString, catalogue);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("catalogue.ts"));
    // lupdate rewrites the file it is given, so it must never get the catalogue in the source
    // tree.
    QVERIFY(QFile::copy(catalogue, copy));
    // QFile::copy carries the permissions over, so a copy made from a read-only source tree could
    // not be updated.
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));

    QString error;
    // Has to be read before lupdate starts, since the same file is read again afterwards for
    // comparison.
    const auto before = readCatalogue(copy, &error);
    QVERIFY2(before, qPrintable(error));

    QProcess lupdate;
    // Warnings and results land in one log, which serves both as the failure message and for the
    // search for guessed contexts.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(VORNIK_LUPDATE),
                  {QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("@" VORNIK_LUPDATE_SOURCES), QStringLiteral("-ts"), copy});
    // Waits without a time limit; it also returns false when lupdate could not be started, and
    // errorString() then gives the reason.
    QVERIFY2(lupdate.waitForFinished(-1), qPrintable(lupdate.errorString()));
    const QString log = QString::fromLocal8Bit(lupdate.readAll());
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             qPrintable(log));
    // lupdate names a tr() whose context it had to guess: at run time such a
    // text is looked up under another context and stays in English.
    const QStringList guessedContexts = log.split(u'\n').filter(QRegularExpression(QStringLiteral(
        "lacks Q_OBJECT macro|Qualifying with unknown namespace/class|Cannot invoke tr")));
    QVERIFY2(guessedContexts.isEmpty(),
             qPrintable(QStringLiteral("tr() without a context of its own (use tr() in a class "
                                       "with Q_OBJECT or Q_DECLARE_TR_FUNCTIONS):") +
                        listed(guessedContexts)));

    const auto after = readCatalogue(copy, &error);
    QVERIFY2(after, qPrintable(error));
    QStringList untranslated;
    QStringList stale;
    for (const CatalogueEntry& entry : *after) {
        // The order of the tests matters: an unfinished entry counts as untranslated even if it
        // holds a draft text, and so does any entry with an empty translation. What is left with a
        // state is vanished or obsolete, hence stale.
        if (entry.state == u"unfinished" || entry.translation.isEmpty())
            untranslated.append(entry.describe());
        else if (!entry.state.isEmpty())
            stale.append(entry.describe());
    }
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(QStringLiteral("texts without a finished translation (run the target "
                                       "update_translations, then translate them):") +
                        listed(untranslated)));
    QVERIFY2(stale.isEmpty(),
             qPrintable(QStringLiteral("entries no source holds any more (run the target "
                                       "update_translations):") +
                        listed(stale)));
    // The two lists cannot show an entry that lupdate dropped or merged with another; a changed
    // count does.
    QCOMPARE(after->size(), before->size());
}

void CataloguesTest::translationsKeepPlaceholdersAndAccelerators_data()
{
    addCatalogueRows();
}

// A translation that drops a %1 loses a file name from a message; one that
// drops the & of a menu item loses its key.
void CataloguesTest::translationsKeepPlaceholdersAndAccelerators()
{
    QFETCH(QString, catalogue);
    QString error;
    const auto entries = readCatalogue(catalogue, &error);
    QVERIFY2(entries, qPrintable(error));
    // Without this, a catalogue with no messages would pass, as the loop below would have nothing
    // to compare.
    QVERIFY(!entries->isEmpty());

    QStringList faults;
    for (const CatalogueEntry& entry : *entries) {
        if (entry.translation.isEmpty())
            continue; // the coverage test names these
        // "%1 in %2" may become "%2: %1", but losing %2 or adding %3 is a fault.
        if (placeholdersOf(entry.translation) != placeholdersOf(entry.source))
            faults.append(entry.describe() + QStringLiteral(" has other placeholders: \"") +
                          entry.translation + u'"');
        // The number is compared, not the letter: "&Open" and "Ö&ffnen" both have one, so a
        // translation is free to choose another key.
        if (acceleratorsIn(entry.translation) != acceleratorsIn(entry.source))
            faults.append(entry.describe() + QStringLiteral(" has another accelerator: \"") +
                          entry.translation + u'"');
    }
    QVERIFY2(faults.isEmpty(), qPrintable(listed(faults)));
}

QTEST_GUILESS_MAIN(CataloguesTest)
#include "tst_catalogues.moc"
