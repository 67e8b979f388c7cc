// The text pipeline with the real CRYPT program (its test build, with cheap
// key derivation) and real text views.

#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "PipelineTestSupport.h"
#include "text/MacRoman.h"
#include "ToolRun.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace vornik::cipher;
using namespace vornik::panels;
using pipeline_test::CancelPresser;
using pipeline_test::RuntimeFolder;

Q_DECLARE_METATYPE(vornik::cipher::CipherFailure)

namespace {

// Every character of the Mac OS Roman set that a text view holds as it is:
// a carriage return set into a view becomes a line feed, so it is left out.
QString everyRepresentableCharacter()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value) {
        if (value != '\r')
            bytes.append(char(value));
    }
    return vornik::text::MacRoman::decode(bytes);
}

} // namespace

class TestTextPipelineWithCrypt : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void decryptionFailures_data();
    void decryptionFailures();
    void cancelStopsTheTool();
    void everyPasswordGivesTheKeyOfTheArgumentForm_data();
    void everyPasswordGivesTheKeyOfTheArgumentForm();
    void thePasswordIsOnNoCommandLine();

private:
    // Encrypts the text in the source view and puts the encrypted text into
    // a view of its own, as a user would paste it.
    PipelineResult encrypt(const QString& text, const QString& password);
    PipelineResult decrypt(const QString& encrypted, const QString& password);

    const ToolPaths m_tools = ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR));
    std::unique_ptr<RuntimeFolder> m_runtime;
    std::unique_ptr<QWidget> m_window;
    QPlainTextEdit* m_source = nullptr;
    QPlainTextEdit* m_destination = nullptr;
};

void TestTextPipelineWithCrypt::init()
{
    QVERIFY2(QFileInfo(m_tools.crypt).isExecutable(), qPrintable(m_tools.crypt));
    m_runtime = std::make_unique<RuntimeFolder>();
    QVERIFY(m_runtime->isValid());
    m_window = std::make_unique<QWidget>();
    m_source = new QPlainTextEdit(m_window.get());
    m_destination = new QPlainTextEdit(m_window.get());
    m_destination->setPlainText(QStringLiteral("earlier destination"));
    m_window->show();
}

void TestTextPipelineWithCrypt::cleanup()
{
    // Nothing of a run outlives it: not the texts, not the folder.
    QCOMPARE(m_runtime->entries(), QStringList());
    m_window.reset();
    m_runtime.reset();
}

PipelineResult TestTextPipelineWithCrypt::encrypt(const QString& text, const QString& password)
{
    m_source->setPlainText(text);
    TextPipeline pipeline(m_tools, m_source);
    return pipeline_test::finishedCall([&](PasswordCipher::Done done) {
        pipeline.encryptUsingPassword(password, std::move(done));
    });
}

PipelineResult TestTextPipelineWithCrypt::decrypt(const QString& encrypted, const QString& password)
{
    m_source->setPlainText(encrypted);
    TextPipeline pipeline(m_tools, m_source);
    return pipeline_test::finishedCall([&](PasswordCipher::Done done) {
        pipeline.decryptUsingPassword(password, std::move(done));
    });
}

void TestTextPipelineWithCrypt::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");
    QTest::newRow("every character") << everyRepresentableCharacter() << QStringLiteral("password");
    QTest::newRow("empty text") << QString() << QStringLiteral("pw");
    QTest::newRow("lines and blanks")
        << QStringLiteral("\n  two\n\n\tfour  \n") << QStringLiteral("pw");
    QTest::newRow("password with blanks and quotes")
        << QStringLiteral("Grüße €") << QStringLiteral(" say \"hello\" twice ");
    QTest::newRow("password of one quote") << QStringLiteral("text") << QStringLiteral("\"");
    QTest::newRow("password in quotes") << QStringLiteral("text") << QStringLiteral("\"quoted\"");
    QTest::newRow("long text") << QStringLiteral("Ünïcödé line ∆ €\n").repeated(20000)
                               << QStringLiteral("pw");
    QTest::newRow("every script") << QStringLiteral(
                                         "Привет, Καλημέρα, Łódź, 你好, \U0001F600, cafe\u0301\n")
                                  << QStringLiteral("pw");
    QTest::newRow("long text in UTF-8")
        << QStringLiteral("Съешь же ещё этих мягких французских булок\n").repeated(5000)
        << QStringLiteral("pw");
}

void TestTextPipelineWithCrypt::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, password);
    m_source->setPlainText(text);
    QCOMPARE(plainTextOf(m_source), text);

    const PipelineResult encrypted = encrypt(text, password);
    QVERIFY2(encrypted.hasResult(), qPrintable(encrypted.failureMessage()));
    QVERIFY(hasSaltedPrefix(*encrypted.text));
    QVERIFY(*encrypted.text != text);
    // The tool writes nothing to standard output in this form.
    QCOMPARE(m_destination->toPlainText(), QStringLiteral("earlier destination"));

    const PipelineResult decrypted = decrypt(*encrypted.text, password);
    QVERIFY2(decrypted.hasResult(), qPrintable(decrypted.failureMessage()));
    QCOMPARE(*decrypted.text, text);
}

void TestTextPipelineWithCrypt::decryptionFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<CipherFailure>("failure");
    QTest::newRow("wrong password")
        << QStringLiteral("wrong password") << CipherFailure::WrongPasswordOrDamaged;
    QTest::newRow("password without its quotes")
        << QStringLiteral("quotes differ") << CipherFailure::WrongPasswordOrDamaged;
    QTest::newRow("damaged text") << QStringLiteral("damaged")
                                  << CipherFailure::WrongPasswordOrDamaged;
    QTest::newRow("not encrypted") << QStringLiteral("plain") << CipherFailure::NotRecognised;
}

void TestTextPipelineWithCrypt::decryptionFailures()
{
    QFETCH(QString, kind);
    QFETCH(CipherFailure, failure);
    const QString password = QStringLiteral("\"right\" one");
    const PipelineResult encrypted =
        encrypt(QStringLiteral("a secret worth keeping\n").repeated(10), password);
    QVERIFY2(encrypted.hasResult(), qPrintable(encrypted.failureMessage()));

    QString input = *encrypted.text;
    QString decryptPassword = password;
    if (kind == QLatin1String("wrong password")) {
        decryptPassword = QStringLiteral("wrong");
    } else if (kind == QLatin1String("quotes differ")) {
        decryptPassword = QStringLiteral("right one");
    } else if (kind == QLatin1String("damaged")) {
        // One base64 character in the middle of the second line, changed.
        const qsizetype at = input.indexOf(QLatin1Char('\n')) + 20;
        input[at] = input.at(at) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    } else {
        input = QStringLiteral("just a plain text");
    }

    const PipelineResult decrypted = decrypt(input, decryptPassword);
    QVERIFY(!decrypted.hasResult());
    QCOMPARE(decrypted.failure, failure);
    QCOMPARE(m_destination->toPlainText(), QStringLiteral("earlier destination"));
}

void TestTextPipelineWithCrypt::cancelStopsTheTool()
{
    // The installed build: its key derivation takes long enough for the busy
    // dialog to come up.
    const ToolPaths tools = ToolPaths::inDirectory(QStringLiteral(VORNIK_TOOLS_DIR));
    QVERIFY2(QFileInfo(tools.crypt).isExecutable(), qPrintable(tools.crypt));
    m_source->setPlainText(QStringLiteral("a text to encrypt"));

    // Its dialog comes up early here, so that Cancel meets a running tool.
    TextPipeline pipeline(tools, m_source);
    CancelPresser presser;
    const PipelineResult result = pipeline_test::ranInASession(pipeline, m_window.get(), true, "pw",
                                                               std::chrono::milliseconds(50));
    QVERIFY2(presser.pressed(), "the run ended before its busy dialog was shown");
    QVERIFY(!result.hasResult());
    QCOMPARE(result.failure, CipherFailure::Cancelled);
    QCOMPARE(m_destination->toPlainText(), QStringLiteral("earlier destination"));
}

void TestTextPipelineWithCrypt::everyPasswordGivesTheKeyOfTheArgumentForm_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("5000 bytes") << QStringLiteral("ä").repeated(2000) + QString(1000, u'x');
    QTest::newRow("a line feed") << QStringLiteral("first line\nsecond line");
    QTest::newRow("an option's name") << QStringLiteral("--paths-from");
    QTest::newRow("another option's name") << QStringLiteral("--openssl-format");
    QTest::newRow("in quotes") << QStringLiteral("\"quoted\"");
}

// The window used to give -er and -dr the password in one pair of quotes on
// the command line, which they take off; a password on a descriptor has
// none taken off. The same typed password gives the same key either way, so
// texts encrypted before stay readable, and the other way round.
void TestTextPipelineWithCrypt::everyPasswordGivesTheKeyOfTheArgumentForm()
{
    QFETCH(QString, password);
    const QString text = QStringLiteral("a letter\nof two lines\n");
    const QString quoted = QLatin1Char('"') + password + QLatin1Char('"');
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString plainFile = folder.filePath(QStringLiteral("letter"));

    // Encrypted by the argument form, decrypted by the window's road.
    QVERIFY(writeFile(plainFile, text.toUtf8()));
    const ToolRun shellEncrypt = ToolRun::run(
        testCrypt(), {QStringLiteral("-er"), quoted, plainFile}, shredOnlyEnvironment());
    QVERIFY2(shellEncrypt.exitCode == 0, shellEncrypt.standardError.constData());
    const QString encryptedInAShell = QString::fromLatin1(readFile(plainFile + ".crypt"));
    const PipelineResult decrypted = decrypt(encryptedInAShell, password);
    QVERIFY2(decrypted.hasResult(), qPrintable(decrypted.failureMessage()));
    QCOMPARE(*decrypted.text, text);

    // Encrypted by the window's road, decrypted by the argument form.
    const PipelineResult encrypted = encrypt(text, password);
    QVERIFY2(encrypted.hasResult(), qPrintable(encrypted.failureMessage()));
    QVERIFY(writeFile(plainFile + ".crypt", encrypted.text->toLatin1()));
    const ToolRun shellDecrypt = ToolRun::run(
        testCrypt(), {QStringLiteral("-dr"), quoted, plainFile + ".crypt"}, shredOnlyEnvironment());
    QVERIFY2(shellDecrypt.exitCode == 0, shellDecrypt.standardError.constData());
    QCOMPARE(readFile(plainFile), text.toUtf8());
}

void TestTextPipelineWithCrypt::thePasswordIsOnNoCommandLine()
{
    // The installed build behind a stand-in that says which process it is
    // and waits a moment first: its own command line holds the arguments
    // as the window gave them (CRYPT overwrites a password argument at once,
    // which a reader can still beat).
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    const QString pidFile = tools.filePath(QStringLiteral("pid"));
    QVERIFY(writeFile(tools.filePath(QStringLiteral("CRYPT")),
                      "#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile) +
                          "'\n/bin/sleep 0.3\nexec '" + QFile::encodeName(realCrypt()) +
                          "' \"$@\"\n"));
    QVERIFY(QFile::setPermissions(tools.filePath(QStringLiteral("CRYPT")),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY(QFile::link(realShred(), tools.filePath(QStringLiteral("SHRED"))));

    const QString password = QStringLiteral("a-secret-seen-by-nobody");
    m_source->setPlainText(QStringLiteral("a text"));
    TextPipeline pipeline(ToolPaths::inDirectory(tools.path()), m_source);
    // Everyone may read /proc/PID/cmdline; it is read as often as the event
    // loop turns while the run lives.
    int readsOfTheTool = 0;
    QStringList seen;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        const QByteArray pid = readFile(pidFile).trimmed();
        if (pid.isEmpty())
            return;
        QByteArray commandLine = readFile(QStringLiteral("/proc/%1/cmdline").arg(pid.constData()));
        if (commandLine.contains("-er"))
            ++readsOfTheTool;
        commandLine.replace('\0', ' ');
        if (!seen.contains(QString::fromUtf8(commandLine)))
            seen << QString::fromUtf8(commandLine);
    });
    poll.start(0);
    const PipelineResult result = pipeline_test::finishedCall([&](PasswordCipher::Done done) {
        pipeline.encryptUsingPassword(password, std::move(done));
    });
    poll.stop();
    QVERIFY2(result.hasResult(), qPrintable(result.failureMessage()));
    QVERIFY2(readsOfTheTool > 0, "the tool's command line was never read");
    for (const QString& commandLine : std::as_const(seen)) {
        QVERIFY2(!commandLine.contains(password), qPrintable(commandLine));
        QVERIFY2(!commandLine.contains(QStringLiteral("a-secret")), qPrintable(commandLine));
    }
}

QTEST_MAIN(TestTextPipelineWithCrypt)
#include "tst_TextPipelineWithCrypt.moc"
