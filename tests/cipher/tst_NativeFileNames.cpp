// File names that are not UTF-8, carried as bytes: found from what a panel,
// a drop or the command line gives, never mistaken for a name that reads the
// same.

#include "cipher/NativeFileNames.h"
#include "ToolRun.h"

#include <fcntl.h>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

using namespace vornik::cipher;

namespace {

// Latin-1 "latén": not UTF-8.
const QByteArray latin1Name = "lat\xe9n";
// UTF-8 "lat\uFFFDn": what the Latin-1 name reads as.
const QByteArray replacementName = "lat\xef\xbf\xbdn";

// O_EXCL makes an existing file a failure, so two test names that fell together on disk would be
// noticed instead of silently sharing one file.
bool createFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    return fd >= 0 && ::close(fd) == 0;
}

} // namespace

// The first tests turn bytes into text and paths; the later ones go the other way, from a text
// that may have lost bytes back to the one name it can stand for, or to none.
class TestNativeFileNames : public QObject
{
    Q_OBJECT

private slots:
    void shownNames_data();
    void shownNames();
    void twoNamesAreNeverShownAlike();
    void aNameThatIsNotUtf8IsKeptAbsolute();
    void aDroppedUrlKeepsItsBytes();
    void aShownPathIsFoundByItsBytes_data();
    void aShownPathIsFoundByItsBytes();
    void anArgumentIsFoundByItsBytes();
};

void TestNativeFileNames::shownNames_data()
{
    QTest::addColumn<QByteArray>("native");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("exactly"); // the shown text is the name's bytes
    QTest::newRow("ASCII") << QByteArray("/home/a/notes.txt") << "/home/a/notes.txt" << true;
    QTest::newRow("UTF-8") << QByteArray("Grüße 日本.txt") << QString::fromUtf8("Grüße 日本.txt")
                           << true;
    // With nothing else to escape and no escape to be mistaken for, a backslash stays single and
    // the text is still exact.
    QTest::newRow("a backslash on its own") << QByteArray("a\\b") << "a\\b" << true;
    // The byte that is not UTF-8 is written as an escape, which keeps this name apart from the
    // look-alike in the next row.
    QTest::newRow("Latin-1") << latin1Name << "lat\\xe9n" << false;
    QTest::newRow("its UTF-8 look-alike")
        << replacementName << QStringLiteral("lat\uFFFDn") << true;
    // Once one byte needs an escape, backslashes are doubled, so that a real one cannot be taken
    // for the start of an escape.
    QTest::newRow("a stray byte beside a backslash")
        << QByteArray("a\\b\xff") << "a\\\\b\\xff" << false;
    // These are four plain characters, not the byte 0xe9. Shown unchanged they would look just
    // like that byte's escape, so the backslash is doubled.
    QTest::newRow("text that reads as an escape") << QByteArray("a\\xe9") << "a\\\\xe9" << false;
    // Valid UTF-8, but a control character, which would break the line it is shown in.
    QTest::newRow("a line feed") << QByteArray("two\nlines") << "two\\x0alines" << false;
    QTest::newRow("DEL") << QByteArray("a\x7f") << "a\\x7f" << false;
    // The two bytes are an overlong form of “/”, which UTF-8 forbids; each is escaped on its own
    // and no slash appears.
    QTest::newRow("an overlong slash") << QByteArray("a\xc0\xaf") << "a\\xc0\\xaf" << false;
    QTest::newRow("a surrogate") << QByteArray("\xed\xa0\x80") << "\\xed\\xa0\\x80" << false;
    // Two bytes of a three-byte sequence are escaped, and the valid character after them is still
    // shown as itself.
    QTest::newRow("cut short, UTF-8 after it")
        << QByteArray("\xe6\x97ä") << QString::fromUtf8("\\xe6\\x97ä") << false;
}

void TestNativeFileNames::shownNames()
{
    QFETCH(QByteArray, native);
    QFETCH(QString, shown);
    QFETCH(bool, exactly);
    QCOMPARE(shownFileName(native), shown);
    QCOMPARE(isShownExactly(native), exactly);
    // Converting the shown text back yields the same bytes only for an exact name, so an escaped
    // text must not be used as a path.
    QCOMPARE(nativeFileName(shownFileName(native)) == native, exactly);
}

void TestNativeFileNames::twoNamesAreNeverShownAlike()
{
    // Every name of up to four bytes from a set that holds each kind: plain,
    // backslash, the letters of an escape, stray and UTF-8 bytes.
    const QByteArray alphabet("a\\x9e\xe9\xc3\xa9\n", 9);
    QHash<QString, QByteArray> seen;
    // The empty name is the seed: each round adds one byte to the names of the round before,
    // making 9, 81, 729 and 6561 names, 7380 in all.
    QByteArrayList names{QByteArray()};
    for (int length = 0; length < 4; ++length) {
        QByteArrayList longer;
        for (const QByteArray& name : std::as_const(names)) {
            for (const char byte : alphabet)
                longer << name + byte;
        }
        for (const QByteArray& name : std::as_const(longer)) {
            const QString shown = shownFileName(name);
            const auto earlier = seen.constFind(shown);
            // Two different names with one shown text fail the test, and the message is that text.
            QVERIFY2(earlier == seen.constEnd() || *earlier == name, qPrintable(shown));
            seen.insert(shown, name);
        }
        // The next round extends only the names of this length, so no name is built twice.
        names = longer;
    }
}

void TestNativeFileNames::aNameThatIsNotUtf8IsKeptAbsolute()
{
    // A path that is absolute already comes back unchanged, stray byte included.
    QCOMPARE(absoluteNativePath("/a/" + latin1Name), "/a/" + latin1Name);
    // The folder put in front depends on where the test runs, so only the leading slash and the
    // untouched name are checked.
    QVERIFY(absoluteNativePath(latin1Name).endsWith('/' + latin1Name));
    QVERIFY(absoluteNativePath(latin1Name).startsWith('/'));
}

void TestNativeFileNames::aDroppedUrlKeepsItsBytes()
{
    // A file manager sends the bytes percent-encoded.
    const QUrl dropped(QStringLiteral("file:///home/anna/lat%E9n"));
    QCOMPARE(nativePathOfUrl(dropped), "/home/anna/" + latin1Name);
    QCOMPARE(nativePathOfUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/Grüße an alle.txt"))),
             QByteArray("/tmp/Grüße an alle.txt"));
    // Percent-encoding is undone exactly once: “%25” becomes a plain “%”.
    QCOMPARE(nativePathOfUrl(QUrl(QStringLiteral("file:///tmp/100%25"))), QByteArray("/tmp/100%"));
    // A URL that is not a local file gives an empty path, which callers can test for.
    QVERIFY(nativePathOfUrl(QUrl(QStringLiteral("https://example.org/x"))).isEmpty());
}

void TestNativeFileNames::aShownPathIsFoundByItsBytes_data()
{
    QTest::addColumn<QByteArrayList>("files"); // made in the folder, by their bytes
    QTest::addColumn<QString>("shown");        // the name as a panel shows it
    // The outcome travels as an int and is cast back to one for the comparison.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("found");

    const QString shown = QStringLiteral("lat\uFFFDn");
    const int found = int(NativeNameSearch::Outcome::Found);
    QTest::newRow("a Latin-1 name") << QByteArrayList{latin1Name} << shown << found << latin1Name;
    QTest::newRow("a UTF-8 name with U+FFFD")
        << QByteArrayList{replacementName} << shown << found << replacementName;
    // Both files read as the text shown, so the search must report the doubt instead of picking
    // one; no path is expected then.
    QTest::newRow("both: which one is not known")
        << QByteArrayList{latin1Name, replacementName} << shown
        << int(NativeNameSearch::Outcome::Ambiguous) << QByteArray();
    QTest::newRow("neither") << QByteArrayList{"other"} << shown
                             << int(NativeNameSearch::Outcome::NotFound) << QByteArray();
    // The lost byte may be in a folder's name as well. The entry ending in a slash makes the
    // folder and has to come before the file inside it.
    QTest::newRow("a folder that is not UTF-8")
        << QByteArrayList{"dir\xff/", "dir\xff/notes.txt"} << QStringLiteral("dir\uFFFD/notes.txt")
        << found << QByteArray("dir\xff/notes.txt");
    // A name that survives as text is found as it is, and a stray neighbour does not make it
    // ambiguous.
    QTest::newRow("an ordinary name, whatever is beside it")
        << QByteArrayList{latin1Name, "Grüße.txt"} << QStringLiteral("Grüße.txt") << found
        << QByteArray("Grüße.txt");
}

void TestNativeFileNames::aShownPathIsFoundByItsBytes()
{
    QFETCH(QByteArrayList, files);
    QFETCH(QString, shown);
    QFETCH(int, outcome);
    QFETCH(QByteArray, found);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = nativeFileName(dir.path()) + '/';
    for (const QByteArray& file : std::as_const(files)) {
        // A trailing slash in the table means a folder; anything else becomes an empty file.
        if (file.endsWith('/'))
            QCOMPARE(::mkdir((folder + file).constData(), 0700), 0);
        else
            QVERIFY(createFile(folder + file));
    }

    const NativeNameSearch search = findShownPath(dir.path() + u'/' + shown);
    const QByteArray native = search.native;
    // A failed comparison leaves the test at once, so the entries are removed by their bytes
    // before the first one. The search result is already held in variables.
    removeEntriesByBytes(dir.path());
    QCOMPARE(int(search.outcome), outcome);
    // The path is compared only for a name that was found; for the other outcomes the outcome
    // itself is the whole check.
    if (search.found())
        QCOMPARE(native, folder + found);
}

void TestNativeFileNames::anArgumentIsFoundByItsBytes()
{
    const QString shown = QStringLiteral("lat\uFFFDn");
    // The text is matched against the raw arguments, the program's name among them, and the one
    // that reads the same supplies the bytes.
    NativeNameSearch search = findArgument(shown, {"vornik", latin1Name});
    QVERIFY(search.found());
    QCOMPARE(search.native, latin1Name);
    // Two raw arguments now read alike, and nothing in the text tells which was meant.
    search = findArgument(shown, {"vornik", latin1Name, replacementName});
    QCOMPARE(search.outcome, NativeNameSearch::Outcome::Ambiguous);
    // The program's name and the “--” are simply arguments that do not match; the ordinary name is
    // found behind them.
    search = findArgument(QStringLiteral("notes.txt"), {"vornik", "--", "notes.txt"});
    QCOMPARE(search.native, QByteArray("notes.txt"));
}

QTEST_GUILESS_MAIN(TestNativeFileNames)
#include "tst_NativeFileNames.moc"
