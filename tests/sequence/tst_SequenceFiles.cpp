/*
 * Checks the writing and reading of sequence files by calling the library's functions on temporary
 * folders and in-memory documents, then comparing results with golden files, expected lists or
 * expected failures. Most tests are table-driven: a _data slot fills rows, and the slot of the
 * same name without that suffix fetches one row by column name and runs once per row. Write tests
 * look at the bytes, the folder's contents and the file mode; read tests look at the parsed
 * sequence or at the failure's kind, detail, path and message. The last tests go below the reader
 * to the XML tree and its dictionary, and then to the log. Helpers that return a value cannot use
 * QVERIFY, which returns from a void function, so they abort or hand back a result for the test to
 * check.
 */
#include "PipeUnblocker.h"
#include "sequence/SequenceDocuments.h"
#include "sequence/SequenceFileLimits.h"
#include "sequence/SequenceFileWriter.h"
#include "sequence/SequenceLog.h"
#include "sequence/XmlNodeTree.h"
#include "sequence/XmlSequenceReader.h"

#include <linux/capability.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vornik::sequence;
using Kind = SequenceFileFailure::Kind;

// addColumn and QFETCH carry values through Qt's meta-type system by type name, so a type of our
// own used as a column has to be declared to it.
Q_DECLARE_METATYPE(vornik::sequence::NumericalSequence)
Q_DECLARE_METATYPE(vornik::sequence::SequenceFileFailure::Kind)

namespace {

// Pairs are appended in the order given, with repeats and empty strings kept, so a row can state
// exactly the list it expects back.
NumericalSequence entries(std::initializer_list<std::pair<QString, QString>> pairs)
{
    NumericalSequence list;
    for (const auto& [symbol, value] : pairs)
        list.append({symbol, value});
    return list;
}

// "+ 1", "- 2", "* 3", "/ 4", "+ 5", ...
NumericalSequence counting(int count)
{
    static const QString symbols[] = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                                      QStringLiteral("/")};
    NumericalSequence list;
    // The symbol repeats with period four while the value keeps rising, so a swapped or dropped
    // entry shows in a comparison. For example, i = 11 takes symbols[3] and gives "/ 12", the last
    // entry of counting(12).
    for (int i = 0; i < count; ++i)
        list.append({symbols[i % 4], QString::number(i + 1)});
    return list;
}

QByteArray golden(const QString& name)
{
    QFile file(QStringLiteral(VORNIK_TEST_DATA_DIR "/sequence/") + name);
    // A golden file that cannot be opened ends the whole run. An empty result instead would look
    // like a fault in the writer, and some _data slots use the content as input before a check
    // could catch it.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", qPrintable(name));
    return file.readAll();
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, and shows up readably
    // when QCOMPARE prints both sides.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// WriteOnly truncates, so the file holds exactly these bytes afterwards and a test can reuse one
// path. The QFile closes on return, which flushes the data before the code under test opens the
// path.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The message of a failure for a check's output. QVERIFY2 builds its message
// even when the check passes, when there is no failure to read.
QByteArray describe(const std::optional<SequenceFileFailure>& failure)
{
    return failure ? failure->message().toUtf8() : QByteArrayLiteral("no failure");
}

// The start of every sequence file, up to the starting number.
QByteArray xmlHead()
{
    // The root element is left open here; the caller adds the remaining elements and the closing
    // Vornik tag.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Vornik>"
           "<ApplicationName>Vornik</ApplicationName>";
}

// Root privileges pass over file permissions; for the scope of this object
// the process works without them, so that a read-only folder is read-only.
class WithoutPermissionOverride
{
public:
    // Takes the two override capabilities out of the effective set only. They stay in the
    // permitted set, which is what lets the destructor raise them again without further
    // privileges. If either system call fails, m_changed stays false and the process goes on with
    // the rights it had.
    WithoutPermissionOverride()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // The change is made on a copy, so m_saved keeps the state to return to.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Capabilities are bit numbers spread over two 32-bit words. CAP_DAC_OVERRIDE is 1 and
        // CAP_DAC_READ_SEARCH is 2, so both lie in the first word and the mask clears binary 110.
        // A capability numbered 32 or higher would need reduced[1] and a shift lowered by 32.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_changed = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutPermissionOverride()
    {
        // Runs on early returns too, so a failed QVERIFY inside the scope still gives the rights
        // back to the tests that follow.
        if (m_changed)
            syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would restore the saved set a second time, possibly while the first object is still
    // meant to be in force.
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    // The process id 0 stands for the calling thread, so the code under test has to run on the
    // thread that created this object.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the capability interface reads and writes two of these structures; a single one
    // would be overrun by capget.
    __user_cap_data_struct m_saved[2] = {};
    bool m_changed = false;
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot that has a partner ending in _data runs once per row of it, and one without a partner runs
// once. A failed check returns from the slot, so later lines may rely on what earlier checks
// established.
class tst_SequenceFiles : public QObject
{
    Q_OBJECT

private slots:
    // From here to filePermissions the tests go through the two file writers; everyTextReadsBack
    // also reads the result again.
    void xmlWriterMatchesGoldenFiles_data();
    void xmlWriterMatchesGoldenFiles();
    void plainTextMatchesGoldenFiles_data();
    void plainTextMatchesGoldenFiles();
    void everyTextReadsBack_data();
    void everyTextReadsBack();
    void unwritableCharacterWritesNothing_data();
    void unwritableCharacterWritesNothing();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void filePermissions_data();
    void filePermissions();

    // The reader tests mostly pass bytes in memory to readXmlSequence. Those about size, absence
    // or file type need a real path and use readXmlSequenceFile.
    void reader_data();
    void reader();
    void readerRefuses_data();
    void readerRefuses();
    void malformedXmlNamesItsPlace();
    void sizeBound();
    void unreadableFile();
    void notARegularFileIsRefusedUnopened_data();
    void notARegularFileIsRefusedUnopened();

    // These two test the steps under the reader directly, where a wrong rule is easier to place
    // than in a whole document.
    void diveIntoTreeTakesFirstExactName();
    void buildDictFromTreeRules();

    void listLogKeepsEntriesAtDebugLevel();
};

void tst_SequenceFiles::xmlWriterMatchesGoldenFiles_data()
{
    // Values streamed into a row are matched to the columns by position and type, and QFETCH then
    // finds them by these names, so order, types and names have to agree in both slots.
    QTest::addColumn<QString>("startingNumberText");
    QTest::addColumn<NumericalSequence>("list");
    QTest::addColumn<QString>("goldenFile");

    QTest::newRow("example") << QStringLiteral("100")
                             << entries({{QStringLiteral("+"), QStringLiteral("5")},
                                         {QStringLiteral("*"), QStringLiteral("3")}})
                             << QStringLiteral("example.xml");
    QTest::newRow("empty list") << QStringLiteral("100") << NumericalSequence{}
                                << QStringLiteral("empty.xml");
    QTest::newRow("one entry") << QStringLiteral("-7")
                               << entries({{QStringLiteral("-"), QStringLiteral("12abc")}})
                               << QStringLiteral("one.xml");
    QTest::newRow("ten entries") << QStringLiteral("100") << counting(10)
                                 << QStringLiteral("ten.xml");
    // Indexes run from 0 to 11, so the last two entries go past the single-digit names: Item10
    // holds "* 11" and Item11 holds "/ 12".
    QTest::newRow("twelve entries, Item10 and Item11 written")
        << QStringLiteral("100") << counting(12) << QStringLiteral("twelve.xml");
    // Three needs in one file: markup characters inside a value, a letter outside ASCII, and a
    // value of blanks only. The starting number is handed over as text, leading zero included.
    QTest::newRow("escaped and referenced")
        << QStringLiteral("0100")
        << entries({{QStringLiteral("+"), QStringLiteral("a<b & c>d")},
                    {QStringLiteral("/"), QStringLiteral("café")},
                    {QStringLiteral("x"), QStringLiteral("  ")}})
        << QStringLiteral("escaped.xml");
}

void tst_SequenceFiles::xmlWriterMatchesGoldenFiles()
{
    QFETCH(QString, startingNumberText);
    QFETCH(NumericalSequence, list);
    QFETCH(QString, goldenFile);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("sequence.xml"));
    // The target exists before the write, so this also covers replacing a file. Old bytes left in
    // it would break the exact comparison below.
    QVERIFY(writeBytes(path, "an older, longer file that the new one replaces entirely"));

    const SequenceWriteResult result = writeXmlSequenceFile(path, startingNumberText, list);
    QVERIFY2(result.succeeded(), describe(result.failure).constData());
    QCOMPARE(contentOf(path), golden(goldenFile));
    // The folder should list the result and nothing else, so a visible helper file left behind by
    // the writer fails the test.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
             QStringList{QStringLiteral("sequence.xml")});
}

void tst_SequenceFiles::plainTextMatchesGoldenFiles_data()
{
    QTest::addColumn<NumericalSequence>("list");
    QTest::addColumn<QString>("goldenFile");

    QTest::newRow("example") << entries({{QStringLiteral("+"), QStringLiteral("5")},
                                         {QStringLiteral("*"), QStringLiteral("3")}})
                             << QStringLiteral("example.txt");
    QTest::newRow("twelve entries, all written") << counting(12) << QStringLiteral("twelve.txt");
    // é and € both have a one-byte code in Mac OS Roman, so they can be written;
    // unwritableCharacterWritesNothing_data holds characters that have none.
    QTest::newRow("Mac OS Roman letters") << entries({{QStringLiteral("+"), QStringLiteral("café")},
                                                      {QStringLiteral("/"), QStringLiteral("€ 5")}})
                                          << QStringLiteral("accented.txt");
}

void tst_SequenceFiles::plainTextMatchesGoldenFiles()
{
    QFETCH(NumericalSequence, list);
    QFETCH(QString, goldenFile);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sequence.txt"));
    // The starting number is fixed at 100 instead of being a column, so a golden text file for
    // this test has to begin from that number.
    const SequenceWriteResult result =
        writePlainTextSequenceFile(path, QStringLiteral("100"), list);
    QVERIFY2(result.succeeded(), describe(result.failure).constData());
    QCOMPARE(contentOf(path), golden(goldenFile));
}

void tst_SequenceFiles::everyTextReadsBack_data()
{
    // startingNumberText is what goes into the writer and startingNumber is what the reader should
    // make of it; the two differ in rows such as "0100" and the blank text.
    QTest::addColumn<QString>("startingNumberText");
    QTest::addColumn<int>("startingNumber");
    QTest::addColumn<NumericalSequence>("list");

    const auto one = [](const QString& symbol, const QString& value) {
        return entries({{symbol, value}});
    };
    QTest::newRow("example") << QStringLiteral("100") << 100
                             << entries({{QStringLiteral("+"), QStringLiteral("5")},
                                         {QStringLiteral("*"), QStringLiteral("3")}});
    // The lowest int is spelled as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would give a wider type. The texts look like markup already: "&amp;"
    // has to return as five characters, not as "&", and "&#65;" must not turn into "A". A bare
    // "]]>" is not allowed in XML text at all.
    QTest::newRow("markup characters")
        << QStringLiteral("-2147483648") << -2147483647 - 1
        << entries({{QStringLiteral("<"), QStringLiteral("a<b&c>d")},
                    {QStringLiteral("&amp;"), QStringLiteral("]]>")},
                    {QStringLiteral("\""), QStringLiteral("'&#65;'")}});
    // The emoji lies beyond U+FFFF and takes two UTF-16 units in a QString. The writer has to
    // treat the pair as one character, as a surrogate on its own is not valid in XML.
    QTest::newRow("letters beyond ASCII")
        << QStringLiteral("100") << 100
        << entries({{QStringLiteral("+"), QStringLiteral("café")},
                    {QStringLiteral("ж"), QStringLiteral("€\U0001F600")}});
    // readerRefuses_data expects a bare space in Operation to be refused, while here a symbol of
    // one space has to come back. The file must therefore hold such a blank in a form the reader
    // can tell from plain layout.
    QTest::newRow("blanks only") << QStringLiteral("100") << 100
                                 << one(QStringLiteral(" "), QStringLiteral("   "));
    QTest::newRow("blanks around")
        << QStringLiteral("100") << 100 << one(QStringLiteral("+"), QStringLiteral(" 5 "));
    // An XML parser turns a bare CR LF or CR into LF, so "1\r\n2\r3" written as it stands would
    // return as "1\n2\n3". Each carriage return must reach the file as a character reference to
    // survive.
    QTest::newRow("line ends and tabs")
        << QStringLiteral("100") << 100
        << entries({{QStringLiteral("+"), QStringLiteral("1\r\n2\r3\t")},
                    {QStringLiteral("\t"), QStringLiteral("\n")}});
    // Only the starting number becomes a number: "0100" reads as 100, while the entry's value
    // stays the text "05".
    QTest::newRow("leading zeros")
        << QStringLiteral("0100") << 100 << one(QStringLiteral("+"), QStringLiteral("05"));
    // A null QString and an empty one compare equal, so the reader may return either for the empty
    // value.
    QTest::newRow("empty starting number and value")
        << QString() << 0 << one(QStringLiteral("+"), QString());
    QTest::newRow("blank starting number")
        << QStringLiteral("  ") << 0 << one(QStringLiteral("+"), QStringLiteral("1"));
    QTest::newRow("twelve entries") << QStringLiteral("100") << 100 << counting(12);
    // The last index is 100, which no longer fits the two digits of names like Item00. Writer and
    // reader have to agree on the longer name, or the read ends with a missing item.
    QTest::newRow("a hundred and one entries") << QStringLiteral("7") << 7 << counting(101);
}

void tst_SequenceFiles::everyTextReadsBack()
{
    QFETCH(QString, startingNumberText);
    QFETCH(int, startingNumber);
    QFETCH(NumericalSequence, list);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sequence.xml"));
    const SequenceWriteResult written = writeXmlSequenceFile(path, startingNumberText, list);
    QVERIFY2(written.succeeded(), describe(written.failure).constData());

    const QByteArray bytes = contentOf(path);
    // The file must be pure ASCII, with other characters written as references. The cast matters:
    // where char is signed, a byte such as 0xC3 is negative and would pass the comparison with
    // 0x80.
    QVERIFY(std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; }));

    const SequenceReadResult read = readXmlSequenceFile(path);
    // sequence is an optional, so this check has to stand before the two lines that dereference
    // it.
    QVERIFY2(read.sequence, describe(read.failure).constData());
    QCOMPARE(read.sequence->startingNumber, startingNumber);
    QCOMPARE(read.sequence->list, list);
}

void tst_SequenceFiles::unwritableCharacterWritesNothing_data()
{
    // character, place and codePoint describe the first offending character: as text in the
    // failure's detail, as a position in its place, and as a number in its message.
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QString>("startingNumberText");
    QTest::addColumn<NumericalSequence>("list");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("codePoint");

    // Entries are counted from one in the place, so the second pair is "entry 2". The bad letter
    // sits between two good ones, so the whole value has to be searched.
    QTest::newRow("plain text, Cyrillic value")
        << false << QStringLiteral("100")
        << entries({{QStringLiteral("+"), QStringLiteral("5")},
                    {QStringLiteral("-"), QStringLiteral("aЖb")}})
        << Kind::CharacterNotInMacRoman << QStringLiteral("Ж") << QStringLiteral("entry 2")
        << QStringLiteral("U+0416");
    // The character is stored as the units D83D and DE00 but has to be reported once, as U+1F600,
    // with both units in the detail.
    QTest::newRow("plain text, emoji symbol")
        << false << QStringLiteral("100")
        << entries({{QStringLiteral("\U0001F600"), QStringLiteral("5")}})
        << Kind::CharacterNotInMacRoman << QStringLiteral("\U0001F600") << QStringLiteral("entry 1")
        << QStringLiteral("U+1F600");
    // XML 1.0 does not allow U+0001 even as a character reference, so escaping cannot help and the
    // write has to be refused.
    QTest::newRow("XML, control character")
        << true << QStringLiteral("100")
        << entries({{QStringLiteral("+"), QStringLiteral("5")},
                    {QStringLiteral("+"), QStringLiteral("5\x01")}})
        << Kind::CharacterNotInXml << QStringLiteral("\x01") << QStringLiteral("entry 2")
        << QStringLiteral("U+0001");
    // A lone surrogate is built from a QChar because a string literal cannot spell it. With an
    // empty list the starting number is the only text left to check.
    QTest::newRow("XML, lone surrogate in the starting number")
        << true << QString(QChar(0xD800)) << NumericalSequence{} << Kind::CharacterNotInXml
        << QString(QChar(0xD800)) << QStringLiteral("starting number") << QStringLiteral("U+D800");
}

void tst_SequenceFiles::unwritableCharacterWritesNothing()
{
    QFETCH(bool, xml);
    QFETCH(QString, startingNumberText);
    QFETCH(NumericalSequence, list);
    QFETCH(Kind, kind);
    QFETCH(QString, character);
    QFETCH(QString, place);
    QFETCH(QString, codePoint);

    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("kept"));
    const QString fresh = folder.filePath(QStringLiteral("fresh"));
    QVERIFY(writeBytes(existing, "old"));

    // The same write is tried over an old file and at a free path: the first must keep its
    // content, the second must not come into being.
    for (const QString& path : {existing, fresh}) {
        const SequenceWriteResult result =
            xml ? writeXmlSequenceFile(path, startingNumberText, list)
                : writePlainTextSequenceFile(path, startingNumberText, list);
        QVERIFY(!result.succeeded());
        QCOMPARE(result.failure->kind, kind);
        QCOMPARE(result.failure->detail, character);
        QVERIFY2(result.failure->place.contains(place), qPrintable(result.failure->place));
        QVERIFY2(result.failure->message().contains(codePoint),
                 describe(result.failure).constData());
    }
    QCOMPARE(contentOf(existing), QByteArray("old"));
    QVERIFY(!QFile::exists(fresh));
}

void tst_SequenceFiles::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<bool>("xml");
    QTest::newRow("XML") << true;
    QTest::newRow("plain text") << false;
}

void tst_SequenceFiles::failedWriteKeepsOldFile()
{
    QFETCH(bool, xml);
    // Wraps both writers behind one call with a fixed two-entry list, so the failures below depend
    // on the path alone.
    const auto write = [xml](const QString& path) {
        return xml ? writeXmlSequenceFile(path, QStringLiteral("100"), counting(2))
                   : writePlainTextSequenceFile(path, QStringLiteral("100"), counting(2));
    };

    QTemporaryDir folder;
    const QString readOnlyFolder = folder.filePath(QStringLiteral("read-only"));
    QVERIFY(QDir().mkdir(readOnlyFolder));
    const QString old = readOnlyFolder + QStringLiteral("/sequence");
    QVERIFY(writeBytes(old, "the old sequence"));
    // The folder can still be listed and entered, but names in it can no longer be created,
    // renamed or removed. The old file keeps its own write permission, so writing into it in place
    // would succeed; the failure expected below means that new content has to arrive under a new
    // name in the folder.
    QVERIFY(QFile::setPermissions(readOnlyFolder, QFile::ReadOwner | QFile::ExeOwner));
    {
        // Without this a run as root would write into the folder regardless of its mode, and the
        // expected failure would not come. The braces end the reduced rights before the content
        // checks and the clean-up.
        WithoutPermissionOverride asOrdinaryUser;
        const SequenceWriteResult result = write(old);
        QVERIFY(!result.succeeded());
        QCOMPARE(result.failure->kind, Kind::WriteFailed);
        QVERIFY(!result.failure->detail.isEmpty());
        QCOMPARE(result.failure->path, old);
    }
    QCOMPARE(contentOf(old), QByteArray("the old sequence"));
    // Hidden entries are listed too, so a temporary file with a leading dot would be noticed.
    QCOMPARE(QDir(readOnlyFolder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("sequence")});
    // QTemporaryDir has to remove the file inside when it goes out of scope, which needs write
    // permission on the folder. It also means that the last write below fails because its target
    // is a folder, not because of the mode.
    QVERIFY(QFile::setPermissions(readOnlyFolder,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // A folder that does not exist, and a folder where the file should be.
    const SequenceWriteResult noFolder = write(folder.filePath(QStringLiteral("none/sequence")));
    QVERIFY(!noFolder.succeeded());
    QCOMPARE(noFolder.failure->kind, Kind::WriteFailed);
    const SequenceWriteResult onFolder = write(readOnlyFolder);
    QVERIFY(!onFolder.succeeded());
    QCOMPARE(onFolder.failure->kind, Kind::WriteFailed);
    // The refused write must leave the folder itself in place, neither removed nor replaced by a
    // file.
    QVERIFY(QFileInfo(readOnlyFolder).isDir());
}

void tst_SequenceFiles::filePermissions_data()
{
    QTest::addColumn<bool>("xml");
    QTest::addColumn<int>("oldMode"); // 0: no file there before

    // Two formats times four starting states give eight rows. The modes are octal literals, so the
    // leading 0 is part of the number: 0644 is 420 in decimal.
    for (const bool xml : {true, false}) {
        const char* kind = xml ? "XML" : "plain text";
        QTest::addRow("%s, new file", kind) << xml << 0;
        QTest::addRow("%s, over a 0644 file", kind) << xml << 0644;
        QTest::addRow("%s, over a 0666 file", kind) << xml << 0666;
        QTest::addRow("%s, over a 0640 file", kind) << xml << 0640;
    }
}

void tst_SequenceFiles::filePermissions()
{
    QFETCH(bool, xml);
    QFETCH(int, oldMode);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sequence"));
    if (oldMode != 0) {
        QVERIFY(writeBytes(path, "old"));
        // The mode is set after creation because the umask trims what a new file gets; with a
        // umask of 022 a request for 0666 would end as 0644.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)), 0);
    }
    const SequenceWriteResult written =
        xml ? writeXmlSequenceFile(path, QStringLiteral("1"), counting(1))
            : writePlainTextSequenceFile(path, QStringLiteral("1"), counting(1));
    QVERIFY2(written.succeeded(), describe(written.failure).constData());

    struct stat status = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    // st_mode also holds the file type, so a regular file reads as 0100600, and the mask 07777
    // leaves 0600. The result is the same for each old mode: the new file is open to its owner
    // only and does not take over wider rights from the file it replaces.
    QCOMPARE(status.st_mode & 07777, mode_t(0600));
    QVERIFY(contentOf(path) != "old");
}

void tst_SequenceFiles::reader_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("startingNumber");
    QTest::addColumn<NumericalSequence>("list");

    // Puts the two given fragments into an otherwise complete document. They go in unescaped, so a
    // row can pass comments, CDATA or references.
    const auto withStart = [](const QByteArray& start, const QByteArray& items) {
        return xmlHead() + "<StartingNumber>" + start +
               "</StartingNumber>"
               "<NumericalMathematicalSequence>" +
               items +
               "</NumericalMathematicalSequence>"
               "</Vornik>";
    };
    // The name is a parameter, so rows can place items out of order or give two the same name.
    const auto item = [](const QByteArray& name, const QByteArray& operation,
                         const QByteArray& value) {
        return '<' + name + "><Operation>" + operation + "</Operation><Value>" + value +
               "</Value></" + name + '>';
    };
    const NumericalSequence example = entries(
        {{QStringLiteral("+"), QStringLiteral("5")}, {QStringLiteral("*"), QStringLiteral("3")}});

    QTest::newRow("golden example") << golden(QStringLiteral("example.xml")) << 100 << example;
    QTest::newRow("golden empty") << golden(QStringLiteral("empty.xml")) << 100
                                  << NumericalSequence{};
    // Line breaks and indents between elements must not count as text, or the sequence and its
    // items would no longer be plain containers. One item is laid out with a tab, a space and a CR
    // LF to vary the blanks.
    QTest::newRow("indented")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<Vornik>\n"
                      "  <StartingNumber>100</StartingNumber>\n"
                      "  <NumericalMathematicalSequence>\n"
                      "    <Item00>\n      <Operation>+</Operation>\n"
                      "      <Value>5</Value>\n    </Item00>\n"
                      "\t<Item01><Operation>*</Operation> <Value>3</Value></Item01>\r\n"
                      "  </NumericalMathematicalSequence>\n"
                      "</Vornik>\n")
        << 100 << example;
    // The number in the name decides an item's position in the list, not its place in the
    // document.
    QTest::newRow("items Item01 then Item00")
        << withStart("100", item("Item01", "*", "3") + item("Item00", "+", "5")) << 100 << example;
    QTest::newRow("twelve items") << golden(QStringLiteral("twelve.xml")) << 100 << counting(12);
    // Elements of one name share one dictionary entry and the later one wins, as
    // buildDictFromTreeRules also shows. That leaves a single item, so no Item01 is asked for.
    QTest::newRow("later of two same-named items")
        << withStart("1", item("Item00", "+", "1") + item("Item00", "-", "2")) << 1
        << entries({{QStringLiteral("-"), QStringLiteral("2")}});
    QTest::newRow("no StartingNumber")
        << QByteArray("<Vornik><NumericalMathematicalSequence>" + item("Item00", "+", "5") +
                      "</NumericalMathematicalSequence></Vornik>")
        << 0 << entries({{QStringLiteral("+"), QStringLiteral("5")}});
    QTest::newRow("no NumericalMathematicalSequence")
        << QByteArray("<Vornik><StartingNumber>9</StartingNumber></Vornik>") << 9
        << NumericalSequence{};
    // Blanks alone make an empty list. Other text in the same element is refused as
    // SequenceNotAList in readerRefuses_data.
    QTest::newRow("empty NumericalMathematicalSequence")
        << QByteArray("<Vornik><StartingNumber>9</StartingNumber>"
                      "<NumericalMathematicalSequence>\n </NumericalMathematicalSequence>"
                      "</Vornik>")
        << 9 << NumericalSequence{};
    QTest::newRow("metadata missing")
        << QByteArray("<Vornik><StartingNumber>100</StartingNumber>"
                      "<NumericalMathematicalSequence>" +
                      item("Item00", "+", "5") + item("Item01", "*", "3") +
                      "</NumericalMathematicalSequence></Vornik>")
        << 100 << example;
    QTest::newRow("metadata different")
        << QByteArray("<?xml version=\"1.0\"?><Vornik><ApplicationName>Other</ApplicationName>"
                      "<Platform><Name>Linux</Name><Version>6</Version></Platform>"
                      "<StartingNumber>100</StartingNumber><NumericalMathematicalSequence>" +
                      item("Item00", "+", "5") + item("Item01", "*", "3") +
                      "</NumericalMathematicalSequence></Vornik>")
        << 100 << example;
    // The reader does not judge symbols or values: " +" keeps its leading blank, and "mod" and "x"
    // pass through as texts.
    QTest::newRow("unknown operation symbol")
        << withStart("100", item("Item00", " +", "x") + item("Item01", "mod", "7")) << 100
        << entries({{QStringLiteral(" +"), QStringLiteral("x")},
                    {QStringLiteral("mod"), QStringLiteral("7")}});
    // This row and the three after it pin down the number rule: leading blanks are skipped, digits
    // count up to the first other character, no digits give 0, and too large a number stops at the
    // highest int. So " 42x" gives 42 and 99999999999 gives 2147483647.
    QTest::newRow("starting number 0100") << withStart("0100", "") << 100 << NumericalSequence{};
    QTest::newRow("starting number of letters") << withStart("abc", "") << 0 << NumericalSequence{};
    QTest::newRow("starting number ' 42x'") << withStart(" 42x", "") << 42 << NumericalSequence{};
    QTest::newRow("starting number 99999999999")
        << withStart("99999999999", "") << 2147483647 << NumericalSequence{};
    // Empty and blank texts, as a writer that checks nothing leaves them:
    // that text, which counts as 0.
    QTest::newRow("empty StartingNumber") << withStart("", "") << 0 << NumericalSequence{};
    QTest::newRow("StartingNumber without content")
        << QByteArray("<Vornik><StartingNumber/></Vornik>") << 0 << NumericalSequence{};
    QTest::newRow("blank StartingNumber") << withStart(" \n\t ", "") << 0 << NumericalSequence{};
    QTest::newRow("empty Value") << withStart("1", item("Item00", "+", "")) << 1
                                 << entries({{QStringLiteral("+"), QString()}});
    QTest::newRow("Value without content")
        << withStart("1", "<Item00><Operation>-</Operation><Value/></Item00>") << 1
        << entries({{QStringLiteral("-"), QString()}});
    // A blank Value is kept to the character, whereas a blank Operation is refused in
    // readerRefuses_data.
    QTest::newRow("blank Values") << withStart("1", item("Item00", "+", " ") +
                                                        item("Item01", "*", "\n  \t"))
                                  << 1
                                  << entries({{QStringLiteral("+"), QStringLiteral(" ")},
                                              {QStringLiteral("*"), QStringLiteral("\n  \t")}});
    // The comment splits the text in two, and the pieces are joined: one space before it and one
    // after it make a value of two spaces.
    QTest::newRow("blank Value beside a comment")
        << withStart("1", item("Item00", "+", " <!-- none --> ")) << 1
        << entries({{QStringLiteral("+"), QStringLiteral("  ")}});
    // Text on both sides of a comment joins, so 1 and 2 give 12. CDATA hands over "<+>" as it
    // stands, and &#x35; is the character "5", which followed by &amp; gives "5&".
    QTest::newRow("comments, CDATA and references")
        << withStart("<!-- start -->1<!-- more -->2",
                     item("Item00", "<![CDATA[<+>]]>", "&#x35;&amp;"))
        << 12 << entries({{QStringLiteral("<+>"), QStringLiteral("5&")}});
    // In UTF-7 a plus sign opens a run of base64, and "+-" is how a plus itself is written.
    // "+ADE-" holds the 16 bits 0x0031, which is "1", and "+AOk-" holds 0x00E9, which is "é".
    QTest::newRow("UTF-7 text")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?><Vornik><StartingNumber>+ADE-"
                      "</StartingNumber><NumericalMathematicalSequence><Item00><Operation>+-"
                      "</Operation><Value>caf+AOk-</Value></Item00>"
                      "</NumericalMathematicalSequence></Vornik>")
        << 1 << entries({{QStringLiteral("+"), QStringLiteral("café")}});
    QTest::newRow("UTF-8 text") << withStart("1", item("Item00", "ж", "café")) << 1
                                << entries({{QStringLiteral("ж"), QStringLiteral("café")}});
}

void tst_SequenceFiles::reader()
{
    QFETCH(QByteArray, document);
    QFETCH(int, startingNumber);
    QFETCH(NumericalSequence, list);

    const SequenceReadResult result = readXmlSequence(document);
    QVERIFY2(result.sequence, describe(result.failure).constData());
    // A result has to carry either a sequence or a failure; readerRefuses checks the same from the
    // other side.
    QVERIFY(!result.failure);
    QCOMPARE(result.sequence->startingNumber, startingNumber);
    QCOMPARE(result.sequence->list, list);
}

void tst_SequenceFiles::readerRefuses_data()
{
    // An empty detail means that the row makes no claim about it; readerRefuses then compares the
    // kind alone.
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("detail");

    const QByteArray items = "<Item00><Operation>+</Operation><Value>5</Value></Item00>";
    const auto sequence = [](const QByteArray& content) {
        return "<Vornik><NumericalMathematicalSequence>" + content +
               "</NumericalMathematicalSequence></Vornik>";
    };

    QTest::newRow("root differs in case")
        << QByteArray("<vornik><StartingNumber>1</StartingNumber></vornik>")
        << Kind::NotASequenceFile << QStringLiteral("vornik");
    QTest::newRow("another root") << QByteArray("<?xml version=\"1.0\"?><html><body/></html>")
                                  << Kind::NotASequenceFile << QStringLiteral("html");
    QTest::newRow("empty file") << QByteArray() << Kind::NotWellFormed << QString();
    QTest::newRow("unclosed element")
        << QByteArray("<Vornik><StartingNumber>1</Vornik>") << Kind::NotWellFormed << QString();
    QTest::newRow("unescaped ampersand, as an unescaping writer would leave it")
        << sequence("<Item00><Operation>+</Operation><Value>a&b</Value></Item00>")
        << Kind::NotWellFormed << QString();
    // Two elements in the sequence call for the names Item00 and Item01. The second is called
    // Item02, so Item01 is reported as missing instead of the gap being closed up.
    QTest::newRow("missing item")
        << sequence(items + "<Item02><Operation>+</Operation><Value>5</Value></Item02>")
        << Kind::MissingItem << QStringLiteral("Item01");
    // The number of child elements sets how many items are expected, whatever their names. Item00
    // and Note make two, so the reader looks for Item01 and does not find it.
    QTest::newRow("foreign element counts as an item")
        << sequence(items + "<Note>x</Note>") << Kind::MissingItem << QStringLiteral("Item01");
    QTest::newRow("item without Value") << sequence("<Item00><Operation>+</Operation></Item00>")
                                        << Kind::ItemWithoutValue << QStringLiteral("Item00");
    QTest::newRow("item with an empty Operation")
        << sequence("<Item00><Operation></Operation><Value>5</Value></Item00>")
        << Kind::ItemWithoutOperation << QStringLiteral("Item00");
    QTest::newRow("item with a blank Operation")
        << sequence("<Item00><Operation> </Operation><Value>5</Value></Item00>")
        << Kind::ItemWithoutOperation << QStringLiteral("Item00");
    // A Value with an element inside is a branch and not a text, so it counts as absent even
    // though there is a 5 further down.
    QTest::newRow("item whose Value holds an element")
        << sequence("<Item00><Operation>+</Operation><Value><N>5</N></Value></Item00>")
        << Kind::ItemWithoutValue << QStringLiteral("Item00");
    QTest::newRow("item without Operation")
        << sequence("<Item00><Value>5</Value></Item00>") << Kind::ItemWithoutOperation
        << QStringLiteral("Item00");
    // A bare text has neither Operation nor Value; the failure names the Operation, so that one
    // has to be checked first.
    QTest::newRow("item that is a text") << sequence("<Item00>+ 5</Item00>")
                                         << Kind::ItemWithoutOperation << QStringLiteral("Item00");
    QTest::newRow("StartingNumber holding an element")
        << QByteArray("<Vornik><StartingNumber><N>1</N></StartingNumber></Vornik>")
        << Kind::StartingNumberNotText << QString();
    QTest::newRow("sequence that is a text")
        << QByteArray("<Vornik><NumericalMathematicalSequence>+ 5</NumericalMathematicalSequence>"
                      "</Vornik>")
        << Kind::SequenceNotAList << QString();
    // The entity is harmless and would expand to "5", yet the document type itself is ground for
    // refusal and has its own kind, apart from XML that is not well formed.
    QTest::newRow("DTD with an entity")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE Vornik [<!ENTITY n \"5\">]>" +
                      sequence("<Item00><Operation>+</Operation><Value>&n;</Value></Item00>"))
        << Kind::HasDocumentType << QString();
    QTest::newRow("external entity")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE Vornik [<!ENTITY n SYSTEM "
                      "\"file:///etc/passwd\">]><Vornik><StartingNumber>&n;</StartingNumber>"
                      "</Vornik>")
        << Kind::HasDocumentType << QString();
    // UTF-7 can spell a lone surrogate, which no XML text may hold and the
    // writer could never write back.
    QTest::newRow("UTF-7 text holding a lone surrogate")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?>" +
                      sequence("<Item00><Operation>+-</Operation><Value>+2Dw-</Value></Item00>"))
        << Kind::NotWellFormed << QString();
    // Ill-formed bytes in the declared encoding: Qt's reader refuses them in
    // UTF-8 itself, and would read them as U+FFFD in UTF-7.
    const auto declared = [&sequence](const QByteArray& encoding, const QByteArray& value) {
        // The Operation "+-" reads as "+" in UTF-7 and as two characters in UTF-8. Neither is
        // blank, so the Value is the only part that can cause the refusal.
        return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>" +
               sequence("<Item00><Operation>+-</Operation><Value>" + value + "</Value></Item00>");
    };
    // The byte 0xFF does not occur in UTF-8 at all.
    QTest::newRow("ill-formed UTF-8") << declared("UTF-8", "5\xff") << Kind::NotWellFormed
                                      << QStringLiteral("Encountered incorrectly encoded content.");
    // "AG" supplies 12 bits, too few for one 16-bit unit, so the run ends in the middle of a
    // character.
    QTest::newRow("UTF-7 with bits left over")
        << declared("UTF-7", "+AG-") << Kind::NotWellFormed
        << QStringLiteral("Encountered incorrectly encoded content (UTF-7).");
    // UTF-7 uses ASCII bytes only, so 0xE9 is ill-formed in it. The detail has to repeat the
    // encoding as the document spells it, here in lower case.
    QTest::newRow("UTF-7 with a byte beyond ASCII")
        << declared("utf-7", "5\xe9") << Kind::NotWellFormed
        << QStringLiteral("Encountered incorrectly encoded content (utf-7).");
    QTest::newRow("undeclared entity") << QByteArray("<Vornik><StartingNumber>&n;</StartingNumber>"
                                                     "</Vornik>")
                                       << Kind::NotWellFormed << QString();
    QByteArray deep;
    // One level more than the limit, with matching end tags, so the document is well formed and
    // depth is its only fault besides the root's name. As NestedTooDeeply is expected and not
    // NotASequenceFile, the depth has to be judged before the name.
    for (int i = 0; i < maximumElementDepth + 1; ++i)
        deep += "<a>";
    for (int i = 0; i < maximumElementDepth + 1; ++i)
        deep += "</a>";
    QTest::newRow("nested too deeply") << deep << Kind::NestedTooDeeply << QString();
}

void tst_SequenceFiles::readerRefuses()
{
    QFETCH(QByteArray, document);
    QFETCH(Kind, kind);
    QFETCH(QString, detail);

    const SequenceReadResult result = readXmlSequence(document);
    QVERIFY(!result.sequence);
    QVERIFY(result.failure);
    QCOMPARE(result.failure->kind, kind);
    if (!detail.isEmpty())
        QCOMPARE(result.failure->detail, detail);
    QVERIFY(!result.failure->message().isEmpty());
}

void tst_SequenceFiles::malformedXmlNamesItsPlace()
{
    const SequenceReadResult result =
        readXmlSequence("<?xml version=\"1.0\"?>\n<Vornik>\n  <StartingNumber>1</Starting>\n");
    QVERIFY(result.failure);
    QCOMPARE(result.failure->kind, Kind::NotWellFormed);
    QCOMPARE(result.failure->line, 3);
    QVERIFY(result.failure->column > 20);
    const QString message = result.failure->message();
    QVERIFY2(message.contains(QStringLiteral("line 3")), qPrintable(message));
    // The message has to quote the column stored in the failure, so the text shown and the fields
    // cannot drift apart.
    QVERIFY2(message.contains(QStringLiteral("column %1").arg(result.failure->column)),
             qPrintable(message));
}

void tst_SequenceFiles::sizeBound()
{
    // Blank space after the root makes a valid file of any size.
    const QByteArray valid = golden(QStringLiteral("example.xml"));
    // The padding is the limit less the document's own size, so the file is exactly as large as
    // allowed. The bound is inclusive: this one is read, and one byte more is refused.
    const QByteArray largest = valid + QByteArray(maximumSequenceFileSize - valid.size(), ' ');

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("padded.xml"));
    QVERIFY(writeBytes(path, largest));
    const SequenceReadResult accepted = readXmlSequenceFile(path);
    QVERIFY2(accepted.sequence, describe(accepted.failure).constData());
    // Both entries of the example must still be there, so the padding did not cost any content.
    QCOMPARE(accepted.sequence->list.size(), 2);

    QVERIFY(writeBytes(path, largest + ' '));
    const SequenceReadResult refused = readXmlSequenceFile(path);
    QVERIFY(refused.failure);
    QCOMPARE(refused.failure->kind, Kind::TooLarge);
    QCOMPARE(refused.failure->path, path);
}

void tst_SequenceFiles::unreadableFile()
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing.xml"));
    // Nothing was created at this path. The failure has to name the path and give some reason in
    // its detail.
    const SequenceReadResult result = readXmlSequenceFile(missing);
    QVERIFY(result.failure);
    QCOMPARE(result.failure->kind, Kind::Unreadable);
    QCOMPARE(result.failure->path, missing);
    QVERIFY(!result.failure->detail.isEmpty());
}

void tst_SequenceFiles::notARegularFileIsRefusedUnopened_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("description");
    // The description is the wording expected in the failure's detail and again in its message. A
    // link is described by what it leads to, so its row expects the same words as the pipe's.
    QTest::newRow("named pipe") << QStringLiteral("pipe") << QStringLiteral("a named pipe");
    QTest::newRow("link to a named pipe")
        << QStringLiteral("link to pipe") << QStringLiteral("a named pipe");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("a folder");
    QTest::newRow("device") << QStringLiteral("device") << QStringLiteral("a device");
    QTest::newRow("socket") << QStringLiteral("socket") << QStringLiteral("a socket");
}

void tst_SequenceFiles::notARegularFileIsRefusedUnopened()
{
    QFETCH(QString, what);
    QFETCH(QString, description);

    QTemporaryDir folder;
    const QString pipe = folder.filePath(QStringLiteral("pipe.xml"));
    // The pipe is made for every row, not just the two that read it, because the guard further
    // down is built on its path.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString path = pipe;
    if (what == QStringLiteral("link to pipe")) {
        path = folder.filePath(QStringLiteral("link.xml"));
        QVERIFY(QFile::link(pipe, path));
    } else if (what == QStringLiteral("folder")) {
        path = folder.filePath(QStringLiteral("folder.xml"));
        QVERIFY(QDir().mkdir(path));
    } else if (what == QStringLiteral("device")) {
        // This device exists on the system already, so the row creates nothing in the folder.
        path = QStringLiteral("/dev/null");
    } else if (what == QStringLiteral("socket")) {
        path = folder.filePath(QStringLiteral("socket.xml"));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        // Zeroed first, so the path copied below is followed by a zero byte. The strict comparison
        // of sizes keeps room for that byte.
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(std::size_t(name.size()) < sizeof(address.sun_path));
        std::copy(name.cbegin(), name.cend(), address.sun_path);
        // Binding is what creates the socket's entry in the folder, and that entry stays after the
        // descriptor is closed. The outcome is kept and compared only after close, so a failed
        // comparison does not leave the descriptor open.
        const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::close(fd);
        QCOMPARE(bound, 0);
    }

    // Opening the pipe to read it would wait for a writer for ever.
    PipeUnblocker guard(QFile::encodeName(pipe));
    // The guard has to exist before this call, since nothing else in the test could end a read
    // that hangs. Its answer is checked first, because a read that had waited would say nothing
    // about being refused unopened.
    const SequenceReadResult result = readXmlSequenceFile(path);
    QVERIFY2(!guard.stop(), "the read waited on the pipe");
    QVERIFY(result.failure);
    QCOMPARE(result.failure->kind, Kind::NotARegularFile);
    // For the link this is the link's own path, the one the caller passed, even though the detail
    // describes the pipe behind it.
    QCOMPARE(result.failure->path, path);
    QCOMPARE(result.failure->detail, description);
    const QString message = result.failure->message();
    QVERIFY2(message.contains(QFileInfo(path).fileName()) && message.contains(description) &&
                 message.contains(QStringLiteral("not a regular file")),
             qPrintable(message));
}

void tst_SequenceFiles::diveIntoTreeTakesFirstExactName()
{
    const XmlTreeResult tree = parseXmlTree("<r>text<a>1</a><A>2</A><a>3</a></r>");
    QVERIFY(tree.document);
    const XmlNode* root = diveIntoTree(*tree.document, u"r");
    QVERIFY(root);
    // The text and the three elements are separate children, in document order. Names match by
    // case, so "a" and "A" are two different elements.
    QCOMPARE(root->children.size(), std::size_t(4));
    QVERIFY(root->children.front().isText());

    const XmlNode* a = diveIntoTree(*root, u"a");
    QVERIFY(a);
    QCOMPARE(a->children.front().text, QStringLiteral("1"));
    QCOMPARE(diveIntoTree(*root, u"A")->children.front().text, QStringLiteral("2"));
    // Text nodes are passed over: "text" is content here and not the name of an element.
    QVERIFY(!diveIntoTree(*root, u"text"));
    QVERIFY(!diveIntoTree(*tree.document, u"a")); // direct children only
}

void tst_SequenceFiles::buildDictFromTreeRules()
{
    // One element for each rule. There are six elements under the root but five names, as "twice"
    // occurs two times, which is why the size below is 5.
    const XmlTreeResult tree = parseXmlTree("<r>"
                                            "<leaf>x</leaf>"
                                            "<lone><Item00><Operation>+</Operation></Item00></lone>"
                                            "<empty/>"
                                            "<mixed>a<b>c</b></mixed>"
                                            "<twice>first</twice><twice>second</twice>"
                                            "</r>");
    QVERIFY(tree.document);
    const ElementDictionary dictionary = buildDictFromTree(*diveIntoTree(*tree.document, u"r"));

    QCOMPARE(dictionary.size(), 5);
    QCOMPARE(dictionary.text(QStringLiteral("leaf")), QStringLiteral("x"));
    QVERIFY(!dictionary.branch(QStringLiteral("leaf")));

    // An element whose only child is an element is a branch.
    const ElementDictionary* lone = dictionary.branch(QStringLiteral("lone"));
    QVERIFY(lone);
    QCOMPARE(lone->names(), QStringList{QStringLiteral("Item00")});
    QCOMPARE(lone->branch(QStringLiteral("Item00"))->text(QStringLiteral("Operation")),
             QStringLiteral("+"));

    // An element without content is a branch with no entries, not an empty text. The reader rows
    // for <Value/> and <StartingNumber/> still expect an empty text, so the reader has to accept
    // such a branch there.
    QCOMPARE(dictionary.branch(QStringLiteral("empty"))->size(), 0);
    // Where text and elements are mixed, the element makes it a branch and the loose text "a" is
    // dropped.
    QVERIFY(!dictionary.text(QStringLiteral("mixed")));
    QCOMPARE(dictionary.branch(QStringLiteral("mixed"))->names(), QStringList{QStringLiteral("b")});
    // The later of two elements with one name replaces the earlier; the reader's row with two
    // Item00 rests on this.
    QCOMPARE(dictionary.text(QStringLiteral("twice")), QStringLiteral("second"));
}

namespace {

// A Qt message handler is a plain function pointer and cannot capture anything, so the messages
// have to be collected in a variable outside the test.
QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // Messages of other categories are dropped while this handler is installed, so unrelated
    // output cannot affect the checks.
    if (QByteArrayView(context.category) == "vornik.sequence")
        capturedMessages.append(message);
}

} // namespace

void tst_SequenceFiles::listLogKeepsEntriesAtDebugLevel()
{
    const NumericalSequence list = entries({{QStringLiteral("+"), QStringLiteral("secret")}});
    // Clears the store, logs once under the capturing handler and puts the previous handler back
    // before returning. The checks on the result therefore report through the normal test output.
    const auto logged = [&list] {
        capturedMessages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        logSequenceList(list);
        qInstallMessageHandler(previous);
        return capturedMessages.join(u'\n');
    };

    const QString byDefault = logged();
    QVERIFY2(byDefault.contains(QStringLiteral("number of entries: 1")), qPrintable(byDefault));
    // Without the debug rule the log may give the number of entries but none of their text.
    QVERIFY(!byDefault.contains(QStringLiteral("secret")));

    QLoggingCategory::setFilterRules(QStringLiteral("vornik.sequence.debug=true"));
    const QString withDebug = logged();
    // The rules apply to the whole process, so they are reset before the next check, which would
    // leave the function on failure with debug output still switched on.
    QLoggingCategory::setFilterRules(QString());
    QVERIFY2(withDebug.contains(QStringLiteral("+ secret")), qPrintable(withDebug));
}

// Runs the tests with a core application only, so no display is needed. The class with Q_OBJECT is
// defined in this source file, so the moc output has to be included below it.
QTEST_GUILESS_MAIN(tst_SequenceFiles)
#include "tst_SequenceFiles.moc"
