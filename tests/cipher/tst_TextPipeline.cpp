// The text pipeline against small stand-in tools that misbehave on purpose:
// they flood standard output, fail, hang, or record what they were given.

#include "panels/MethodPanel.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "PipelineTestSupport.h"
#include "text/MacRoman.h"
#include "TextRunSupport.h"
#include "tools/crypt/ExitCode.h"

#include <csignal>
#include <QPlainTextEdit>
#include <QtTest>
#include <sys/stat.h>

using namespace vornik::cipher;
using namespace vornik::panels;
using pipeline_test::CancelPresser;
using pipeline_test::RuntimeFolder;

// QTest keeps column values in QMetaType storage; this lets the rows carry a CipherFailure. The
// macro has to stand at global scope.
Q_DECLARE_METATYPE(vornik::cipher::CipherFailure)

namespace {

// The environment of the tool holds nothing but SHRED, so the scripts name
// every program by absolute path.
const QByteArray copyingTool = R"(#!/bin/sh
case "$5" in
  -er) out="$6.crypt" ;;
  -dr) out="${6%.crypt}" ;;
  *) exit 2 ;;
esac
/bin/cat "$6" > "$out"
)";

// A file that is missing reads as empty too, which lets a caller poll for a record the tool has
// yet to write.
QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A whole run of the pipeline on the source view's text, waited for.
PipelineResult ranToItsEnd(TextPipeline& pipeline, bool encrypting, const QString& password)
{
    return pipeline_test::finishedCall([&](PasswordCipher::Done done) {
        if (encrypting)
            pipeline.encryptUsingPassword(password, std::move(done));
        else
            pipeline.decryptUsingPassword(password, std::move(done));
    });
}

PipelineResult ranToItsEnd(const ToolPaths& tools, QPlainTextEdit* source, bool encrypting,
                           const QString& password)
{
    // The pipeline lives until the result is in; destroying it sooner would stop the tool.
    TextPipeline pipeline(tools, source);
    return ranToItsEnd(pipeline, encrypting, password);
}

// A process that ended but was not yet reaped still has its /proc entry, so false means it was
// collected as well.
bool processExists(qint64 pid)
{
    return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

} // namespace

// Runs TextPipeline on the text of a source view, with a shell script in the place of CRYPT.
// writeTool() puts the script into a new folder; the script notes its arguments, input or process
// ID there, and the test reads the notes through record(). QTest calls init() and cleanup() around
// each data row, so nothing carries over, and a run's leftovers fail the row that caused them.
class TestTextPipeline : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hasSaltedPrefix_data();
    void hasSaltedPrefix();
    void firstStrayCharacterAfterTheMagicLine_data();
    void firstStrayCharacterAfterTheMagicLine();
    void plainTextOfKeepsEveryCharacter_data();
    void plainTextOfKeepsEveryCharacter();
    void failureMessages_data();
    void failureMessages();

    void passesThePasswordOnStandardInputAndOnlyShred_data();
    void passesThePasswordOnStandardInputAndOnlyShred();
    void emptyOutputFileIsAnEmptyResult();
    void standardOutputReplacesDestination_data();
    void standardOutputReplacesDestination();
    void floodOfStandardOutputDoesNotStall();
    void failingRunsGiveNoResult_data();
    void failingRunsGiveNoResult();
    void toolThatCannotStart_data();
    void toolThatCannotStart();
    void textOutsideMacRomanGoesAsUtf8();
    void cancelStopsAHangingTool_data();
    void cancelStopsAHangingTool();
    void aRunReturnsAtOnceAndGoesWithItsPipeline();
    void cancelledOrClosedBeforeTheToolStarts();

private:
    ToolPaths writeTool(const QByteArray& script);
    QString record(const QString& name) const { return m_toolDir->filePath(name); }

    std::unique_ptr<RuntimeFolder> m_runtime;
    std::unique_ptr<QTemporaryDir> m_toolDir;
    std::unique_ptr<QWidget> m_window;
    // Both views are children of m_window, which deletes them, so the pointers hold only from
    // init() to cleanup().
    QPlainTextEdit* m_source = nullptr;
    // Never handed to the pipeline. Its text is set once in init() and compared after runs to show
    // that the pipeline writes to no view.
    QPlainTextEdit* m_destination = nullptr;
};

void TestTextPipeline::init()
{
    m_runtime = std::make_unique<RuntimeFolder>();
    m_toolDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid() && m_toolDir->isValid());
    m_window = std::make_unique<QWidget>();
    m_source = new QPlainTextEdit(m_window.get());
    m_destination = new QPlainTextEdit(m_window.get());
    m_destination->setPlainText(QStringLiteral("earlier destination"));
    m_window->show();
}

void TestTextPipeline::cleanup()
{
    // Whatever happened, no run leaves a file or a folder behind.
    QCOMPARE(m_runtime->entries(), QStringList());
    QVERIFY(!pipeline_test::visibleBusyDialog());
    m_window.reset();
    m_toolDir.reset();
    m_runtime.reset();
}

// @RECORDS@ is replaced by the tool folder's path because the script gets no variable that could
// name it. The text passes through QString, so it has to be UTF-8. Writing again replaces the
// earlier CRYPT.
ToolPaths TestTextPipeline::writeTool(const QByteArray& script)
{
    QString body = QString::fromUtf8(script);
    body.replace(QStringLiteral("@RECORDS@"), m_toolDir->path());
    QFile file(m_toolDir->filePath(QStringLiteral("CRYPT")));
    if (!file.open(QIODevice::WriteOnly) || file.write(body.toUtf8()) < 0)
        qFatal("cannot write the stand-in tool");
    // Linux refuses to execute a file that is still open for writing, and closing also flushes the
    // script.
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return ToolPaths::inDirectory(m_toolDir->path());
}

// The match is by case and from the very first character; a text shorter than the six letters
// fails.
void TestTextPipeline::hasSaltedPrefix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("salted");
    QTest::newRow("exactly Salted") << QStringLiteral("Salted") << true;
    QTest::newRow("Salted and more") << QStringLiteral("Salted__\nabc") << true;
    QTest::newRow("lower case") << QStringLiteral("salted") << false;
    QTest::newRow("upper case") << QStringLiteral("SALTED") << false;
    QTest::newRow("leading blank") << QStringLiteral(" Salted") << false;
    QTest::newRow("leading line feed") << QStringLiteral("\nSalted") << false;
    QTest::newRow("Salt alone") << QStringLiteral("Salt") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestTextPipeline::hasSaltedPrefix()
{
    QFETCH(QString, text);
    QFETCH(bool, salted);
    // Qualified because the test method of the same name would otherwise hide the function.
    QCOMPARE(vornik::cipher::hasSaltedPrefix(text), salted);
}

void TestTextPipeline::firstStrayCharacterAfterTheMagicLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("character"); // empty: none
    QTest::addColumn<int>("line");
    QTest::newRow("one line only") << QStringLiteral("Salted$$") << QString() << 0;
    QTest::newRow("base64 and white space")
        << QStringLiteral("Salted-V\r\nQUJD+/==\t \r\nAAAA\n") << QString() << 0;
    QTest::newRow("dollar on line 2")
        << QStringLiteral("Salted-V\nQUJ$D") << QStringLiteral("$") << 2;
    // U+00A0 is a blank to the eye but not among the white space that base64 may contain here.
    QTest::newRow("no-break space on line 3")
        << QStringLiteral("Salted-V\nQUJD\nQU\u00a0JD") << QStringLiteral("\u00a0") << 3;
    QTest::newRow("emoji, whole") << QStringLiteral("Salted-V\n\n\nAB\U0001F600")
                                  << QStringLiteral("\U0001F600") << 4;
    // What openssl enc -a writes is base64 from its first line on.
    QTest::newRow("openssl -a, on line 1")
        << QStringLiteral("U2FsdGVkX1\u00e9AB\nCD$") << QStringLiteral("\u00e9") << 1;
    QTest::newRow("openssl -a, on line 2")
        << QStringLiteral("U2FsdGVkX18AAA\nA$A") << QStringLiteral("$") << 2;
}

void TestTextPipeline::firstStrayCharacterAfterTheMagicLine()
{
    QFETCH(QString, text);
    QFETCH(QString, character);
    QFETCH(int, line);
    const auto stray = vornik::cipher::firstStrayCharacter(text);
    QCOMPARE(stray.has_value(), !character.isEmpty());
    if (stray) {
        QCOMPARE(stray->character, character);
        QCOMPARE(stray->line, line);
        PipelineResult result;
        result.failure = CipherFailure::NotRecognised;
        result.detail = stray->character;
        result.strayLine = stray->line;
        QVERIFY(result.failureMessage().contains(QStringLiteral("on line %1").arg(line)));
    }
}

// Line endings do change: a carriage return and U+2028 both read as a line feed. The other
// characters must come through, no-break spaces above all, since toPlainText() of a Qt text
// document turns them into ordinary spaces.
void TestTextPipeline::plainTextOfKeepsEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    QTest::newRow("no-break spaces")
        << QStringLiteral("a\u00A0b \u00A0") << QStringLiteral("a\u00A0b \u00A0");
    QTest::newRow("lines") << QStringLiteral("one\ntwo\n\nthree\n")
                           << QStringLiteral("one\ntwo\n\nthree\n");
    QTest::newRow("carriage return becomes a line feed")
        << QStringLiteral("a\rb") << QStringLiteral("a\nb");
    QTest::newRow("line separator (Shift+Return) becomes a line feed")
        << QStringLiteral("a\u2028b") << QStringLiteral("a\nb");
    QTest::newRow("tabs and symbols")
        << QStringLiteral("\t€ ∆ \uF8FF") << QStringLiteral("\t€ ∆ \uF8FF");
    QTest::newRow("empty") << QString() << QString();
}

void TestTextPipeline::plainTextOfKeepsEveryCharacter()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    m_source->setPlainText(text);
    QCOMPARE(plainTextOf(m_source), read);
}

void TestTextPipeline::failureMessages_data()
{
    // What each message must tell a person; the wording is the code's own.
    QTest::addColumn<CipherFailure>("failure");
    // What the run knew beyond the kind of failure, such as a path or the tool's own line. Rows
    // that leave it empty show that the message holds up without it.
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QStringList>("facts");
    QTest::newRow("not startable")
        << CipherFailure::ToolNotStartable << QStringLiteral("/opt/x/CRYPT")
        << QStringList{QStringLiteral("/opt/x/CRYPT")};
    QTest::newRow("wrong password") << CipherFailure::WrongPasswordOrDamaged << QString()
                                    << QStringList{QStringLiteral("password")};
    QTest::newRow("not recognised") << CipherFailure::NotRecognised << QString()
                                    << QStringList{QStringLiteral("not recognised")};
    QTest::newRow("cancelled") << CipherFailure::Cancelled << QString()
                               << QStringList{QStringLiteral("Cancelled")};
    QTest::newRow("other with the tool's line")
        << CipherFailure::Other << QStringLiteral("CRYPT: disk full")
        << QStringList{QStringLiteral("CRYPT: disk full")};
    QTest::newRow("other without a line")
        << CipherFailure::Other << QString() << QStringList{QStringLiteral("failed")};
}

void TestTextPipeline::failureMessages()
{
    QFETCH(CipherFailure, failure);
    QFETCH(QString, detail);
    QFETCH(QStringList, facts);
    PipelineResult result;
    result.failure = failure;
    result.detail = detail;
    const QString message = result.failureMessage();
    for (const QString& fact : facts)
        QVERIFY2(message.contains(fact), qPrintable(message));
}

// Passwords that a command line or a line-based reader would spoil: blanks at both ends, quotes, a
// backslash, a line feed, an option's name.
void TestTextPipeline::passesThePasswordOnStandardInputAndOnlyShred_data()
{
    QTest::addColumn<bool>("encrypting");
    QTest::addColumn<QString>("password");
    QTest::newRow("encrypt, blanks and quotes")
        << true << QStringLiteral(" pass \"word\" with\\back slash ");
    QTest::newRow("decrypt, a lone quote") << false << QStringLiteral("\"");
    // The line feed cannot mark the end, so the length does: 31 characters, of which ü and ß take
    // two bytes each, give --password-length 33.
    QTest::newRow("encrypt, a line feed and non-ASCII")
        << true << QStringLiteral("erste Zeile\nzweite Zeile, Grüße");
    QTest::newRow("decrypt, an option's name") << false << QStringLiteral("--paths-from");
}

void TestTextPipeline::passesThePasswordOnStandardInputAndOnlyShred()
{
    QFETCH(bool, encrypting);
    QFETCH(QString, password);
    // The recorder notes the argument count and then one argument per line, so entry n of the
    // split file is $n. Reading standard input to its end returns only once the pipeline has
    // closed it. /proc/$$/environ shows the environment as handed over, without what the shell
    // adds. copyingTool is appended without its first line and writes the output under the name
    // the mode calls for.
    const ToolPaths tools = writeTool(R"(#!/bin/sh
{ printf '%s\n' "$#"; for a in "$@"; do printf '%s\n' "$a"; done; } > "@RECORDS@/args"
/bin/cat > "@RECORDS@/stdin"
/bin/cat /proc/$$/environ > "@RECORDS@/env"
/usr/bin/stat -c %a "$6" "${6%/*}" > "@RECORDS@/modes"
/bin/cp "$6" "@RECORDS@/input"
)" + copyingTool.mid(copyingTool.indexOf('\n')));
    const QString text = QStringLiteral("Café à 5 € ∆\nline two\u00A0");
    m_source->setPlainText(text);

    const PipelineResult result = ranToItsEnd(tools, m_source, encrypting, password);

    QCOMPARE(result.failure, CipherFailure::None);
    QVERIFY(result.hasResult());
    QCOMPARE(*result.text, text);
    QCOMPARE(m_destination->toPlainText(), QStringLiteral("earlier destination"));

    // The password is on standard input, bare, and nowhere on the command line.
    const QByteArray passwordBytes = password.toUtf8();
    // Equal to the last byte: no line feed is added behind the password.
    QCOMPARE(fileContent(record(QStringLiteral("stdin"))), passwordBytes);
    const QStringList args =
        QString::fromUtf8(fileContent(record(QStringLiteral("args")))).split('\n');
    QCOMPARE(
        args.mid(0, 6),
        (QStringList{QStringLiteral("6"), QStringLiteral("--password-from"), QStringLiteral("0"),
                     QStringLiteral("--password-length"), QString::number(passwordBytes.size()),
                     encrypting ? QStringLiteral("-er") : QStringLiteral("-dr")}));
    const QFileInfo input(args.value(6));
    QCOMPARE(input.fileName(),
             encrypting ? QStringLiteral("VRNKSource") : QStringLiteral("VRNKSource.crypt"));
    QVERIFY(input.isAbsolute());
    // The file's folder is the private one; section() cuts its last part off, so /run/x/vornik-ab
    // becomes /run/x, the runtime folder.
    QCOMPARE(input.dir().absolutePath().section('/', 0, -2), m_runtime->path());

    // Entries in environ end with a zero byte, so equality of the whole file proves that SHRED is
    // the sole variable.
    QCOMPARE(fileContent(record(QStringLiteral("env"))),
             "SHRED=" + QFile::encodeName(tools.shred) + '\0');
    // The first line is the input file, the second its folder: the mode bits give access to nobody
    // but the owner.
    QCOMPARE(fileContent(record(QStringLiteral("modes"))), QByteArray("600\n700\n"));
    QCOMPARE(fileContent(record(QStringLiteral("input"))), *vornik::text::MacRoman::encode(text));
}

// An existing output file of zero bytes counts as a result, unlike the row without an output file
// in failingRunsGiveNoResult_data().
void TestTextPipeline::emptyOutputFileIsAnEmptyResult()
{
    const ToolPaths tools = writeTool(R"(#!/bin/sh
: > "$6.crypt"
)");
    m_source->setPlainText(QStringLiteral("anything"));
    const PipelineResult result = ranToItsEnd(tools, m_source, true, "pw");
    QVERIFY(result.hasResult());
    QCOMPARE(*result.text, QString());
    QCOMPARE(result.failure, CipherFailure::None);
}

// No value means there is nothing to show: either nothing was printed or it was not valid UTF-8.
// The invalid row still has to give a result, so odd output does not fail the run.
void TestTextPipeline::standardOutputReplacesDestination_data()
{
    QTest::addColumn<QByteArray>("printf");
    QTest::addColumn<std::optional<QString>>("shown");
    QTest::newRow("nothing") << QByteArray() << std::optional<QString>();
    // printf in the shell turns the octal escapes 303 274 into C3 BC, the UTF-8 form of ü.
    QTest::newRow("UTF-8") << QByteArray("tool says: gr\\303\\274n")
                           << std::optional<QString>(QStringLiteral("tool says: grün"));
    QTest::newRow("invalid UTF-8")
        << QByteArray("bad \\377\\376 bytes") << std::optional<QString>();
}

void TestTextPipeline::standardOutputReplacesDestination()
{
    QFETCH(QByteArray, printf);
    QFETCH(std::optional<QString>, shown);
    const ToolPaths tools = writeTool("#!/bin/sh\nprintf '" + printf + "'\n" +
                                      copyingTool.mid(copyingTool.indexOf('\n')));
    m_source->setPlainText(QStringLiteral("text"));
    const PipelineResult result = ranToItsEnd(tools, m_source, true, "pw");
    QVERIFY(result.hasResult());
    QCOMPARE(result.standardOutputText, shown);
    // The pipeline writes no view: the panel shows what came back.
    QCOMPARE(m_destination->toPlainText(), QStringLiteral("earlier destination"));
}

void TestTextPipeline::floodOfStandardOutputDoesNotStall()
{
    // Far more than a pipe holds (64 KiB): a tool that is not read would block.
    QByteArray flood;
    // Each line carries the offset it starts at, so a lost or repeated piece shows in the
    // comparison. Ü takes two bytes and may fall across two reads, which would spoil text decoded
    // piece by piece.
    while (flood.size() < 1024 * 1024)
        flood += QByteArray("Überlauf line ") + QByteArray::number(flood.size()) + '\n';
    QFile floodFile(m_toolDir->filePath(QStringLiteral("flood")));
    QVERIFY(floodFile.open(QIODevice::WriteOnly));
    floodFile.write(flood);
    floodFile.close();
    // The flood comes before the copying, so the output file appears only once nearly all of the
    // flood has been taken.
    const ToolPaths tools = writeTool("#!/bin/sh\n/bin/cat \"@RECORDS@/flood\"\n" +
                                      copyingTool.mid(copyingTool.indexOf('\n')));

    m_source->setPlainText(QStringLiteral("the text"));
    const PipelineResult result = ranToItsEnd(tools, m_source, true, "pw");
    QVERIFY(result.hasResult());
    QCOMPARE(*result.text, QStringLiteral("the text"));
    QCOMPARE(result.standardOutputText, std::optional(QString::fromUtf8(flood)));
}

// Exit codes 2 to 5 and 7 have a failure of their own; 6 and unknown ones such as 9 become Other.
// Death by a signal is Crashed, whether or not a line was printed.
void TestTextPipeline::failingRunsGiveNoResult_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<CipherFailure>("failure");
    QTest::addColumn<QString>("detail");
    // Each tool writes an output file first: a failed run must never offer it.
    // The line on standard error comes after an empty one, with blanks around;
    // the program's name before it is left out.
    const QByteArray line = "echo '' >&2; echo '  CRYPT: the failure line ' >&2; ";
    const QString shownLine = QStringLiteral("the failure line");
    QTest::newRow("usage error") << line + "exit 2" << CipherFailure::Refused << shownLine;
    QTest::newRow("authentication failed")
        << line + "exit 3" << CipherFailure::WrongPasswordOrDamaged << shownLine;
    QTest::newRow("unrecognised input")
        << line + "exit 4" << CipherFailure::NotRecognised << shownLine;
    QTest::newRow("input/output error")
        << line + "exit 5" << CipherFailure::InputOutput << shownLine;
    QTest::newRow("internal error") << line + "exit 6" << CipherFailure::Other << shownLine;
    // Nobody called cancel(), so an interruption reported by the tool is not Cancelled.
    QTest::newRow("interrupted by someone else")
        << line + "exit 7" << CipherFailure::Interrupted << shownLine;
    QTest::newRow("killed by a signal")
        << line + "kill -KILL $$" << CipherFailure::Crashed << shownLine;
    QTest::newRow("killed silently")
        << QByteArray("kill -KILL $$") << CipherFailure::Crashed << QString();
    // With nothing on standard error, the exit status stands in as the detail.
    QTest::newRow("silent failure")
        << QByteArray("exit 9") << CipherFailure::Other << QStringLiteral("status 9");
    // Exit code 0 is not enough: the output file must exist too.
    QTest::newRow("success without an output file")
        << QByteArray("/bin/rm \"$6.crypt\"; exit 0") << CipherFailure::NoResult << QString();
}

void TestTextPipeline::failingRunsGiveNoResult()
{
    QFETCH(QByteArray, ending);
    QFETCH(CipherFailure, failure);
    QFETCH(QString, detail);
    const ToolPaths tools =
        writeTool("#!/bin/sh\n/bin/cat \"$6\" > \"$6.crypt\"\n" + ending + "\n");
    m_source->setPlainText(QStringLiteral("secret"));
    const PipelineResult result = ranToItsEnd(tools, m_source, true, "pw");
    QVERIFY(!result.hasResult());
    QCOMPARE(result.failure, failure);
    QCOMPARE(result.detail, detail);
    QCOMPARE(m_destination->toPlainText(), QStringLiteral("earlier destination"));
}

void TestTextPipeline::toolThatCannotStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("not executable") << QStringLiteral("not executable");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

// For the missing tool nothing is prepared: inDirectory() names a path in a folder that is still
// empty.
void TestTextPipeline::toolThatCannotStart()
{
    QFETCH(QString, kind);
    ToolPaths tools = ToolPaths::inDirectory(m_toolDir->path());
    if (kind == QLatin1String("not executable")) {
        // The returned paths equal tools, so only the file matters here. Then every execute bit is
        // taken away, which stops even root.
        writeTool(copyingTool);
        QVERIFY(
            QFile::setPermissions(tools.crypt, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(m_toolDir->path()).mkdir(QStringLiteral("CRYPT")));
    }
    m_source->setPlainText(QStringLiteral("text"));
    const PipelineResult result = ranToItsEnd(tools, m_source, false, "pw");
    QVERIFY(!result.hasResult());
    QCOMPARE(result.failure, CipherFailure::ToolNotStartable);
    // The detail opens with the path and a blank, so the message can name the tool that failed.
    QVERIFY2(result.detail.startsWith(tools.crypt + QLatin1Char(' ')), qPrintable(result.detail));
    QVERIFY(result.failureMessage().contains(tools.crypt));
}

// The choice is made for the whole text. Жанна does not fit Mac OS Roman, so ü, which would fit,
// is written as C3 BC as well rather than 9F.
void TestTextPipeline::textOutsideMacRomanGoesAsUtf8()
{
    const ToolPaths tools = writeTool("#!/bin/sh\n/bin/cp \"$6\" \"@RECORDS@/input\"\n" +
                                      copyingTool.mid(copyingTool.indexOf('\n')));
    const QString text = QStringLiteral("Grüße, Жанна 日本");
    m_source->setPlainText(text);
    const PipelineResult result = ranToItsEnd(tools, m_source, true, "pw");
    QCOMPARE(result.failure, CipherFailure::None);
    QCOMPARE(fileContent(record(QStringLiteral("input"))), text.toUtf8());
    // The stand-in hands the bytes back unchanged; they read as the text.
    QVERIFY(result.hasResult());
    QCOMPARE(*result.text, text);
}

// exec lets sleep take over the shell's process ID, so the recorded one is sleep's and a TERM ends
// it. The second script ignores TERM and loops on built-ins alone; it takes a KILL, and no child
// is left behind.
void TestTextPipeline::cancelStopsAHangingTool_data()
{
    QTest::addColumn<QByteArray>("hang");
    QTest::newRow("stops on request") << QByteArray("exec /bin/sleep 600");
    QTest::newRow("ignores the request") << QByteArray("trap '' TERM\nwhile :; do :; done");
}

void TestTextPipeline::cancelStopsAHangingTool()
{
    QFETCH(QByteArray, hang);
    // By the time it hangs, the tool has written an output file and printed something; a cancelled
    // run must still give no result.
    const ToolPaths tools = writeTool("#!/bin/sh\necho $$ > \"@RECORDS@/pid\"\n"
                                      "/bin/cat \"$6\" > \"$6.crypt\"\n"
                                      "echo 'partial output'\n" +
                                      hang + "\n");
    m_source->setPlainText(QStringLiteral("text"));

    // Must exist before the run starts, since ranInASession() returns only when the run is over.
    CancelPresser presser;
    TextPipeline pipeline(tools, m_source);
    const PipelineResult result = pipeline_test::ranInASession(pipeline, m_window.get(), true, "pw",
                                                               MethodPanel::defaultBusyDialogDelay);

    QVERIFY(presser.pressed());
    QCOMPARE(presser.modality(), Qt::WindowModal);
    QCOMPARE(presser.dialogParent(), m_window.get());
    QVERIFY(presser.stayedUpWhileStopping());
    QVERIFY(!result.hasResult());
    QCOMPARE(result.failure, CipherFailure::Cancelled);
    QCOMPARE(m_destination->toPlainText(), QStringLiteral("earlier destination"));
    // The run ended only once the tool had gone.
    const qint64 pid = fileContent(record(QStringLiteral("pid"))).trimmed().toLongLong();
    // A missing record would read as 0, and with no /proc/0 the next check would pass for nothing.
    QVERIFY(pid > 0);
    QVERIFY(!processExists(pid));
    QVERIFY(!m_window->findChild<BusyDialog*>());
}

void TestTextPipeline::aRunReturnsAtOnceAndGoesWithItsPipeline()
{
    const ToolPaths tools = writeTool("#!/bin/sh\necho $$ > \"@RECORDS@/pid\"\n"
                                      "exec /bin/sleep 600\n");
    m_source->setPlainText(QStringLiteral("text"));

    // The call starts the run and returns; nothing waits for the tool.
    auto pipeline = std::make_unique<TextPipeline>(tools, m_source);
    int ends = 0;
    pipeline->encryptUsingPassword(QStringLiteral("pw"),
                                   [&ends](const PipelineResult&) { ++ends; });
    QVERIFY(pipeline->isRunning());
    // The shell creates the file before echo fills it, so the wait is for content, not for
    // existence.
    QTRY_VERIFY(!fileContent(record(QStringLiteral("pid"))).isEmpty());
    const qint64 pid = fileContent(record(QStringLiteral("pid"))).trimmed().toLongLong();
    QVERIFY(processExists(pid));
    QCOMPARE(m_runtime->entries().size(), 1); // the run's private folder
    QCOMPARE(ends, 0);

    // A second run is refused while the first lives; it hears so from the event loop.
    std::optional<PipelineResult> refused;
    pipeline->decryptUsingPassword(QStringLiteral("pw"),
                                   [&refused](const PipelineResult& r) { refused = r; });
    QVERIFY(!refused);
    QTRY_VERIFY(refused);
    QVERIFY(!refused->hasResult());
    QCOMPARE(refused->failure, CipherFailure::Other);

    // The window closes mid-run: the tool is stopped and its folder goes
    // (cleanup() checks that nothing is left).
    pipeline.reset();
    // Checked with no wait in between: the destructor itself has to see the tool off.
    QVERIFY(!processExists(pid));
    // Lets the event loop deliver a callback that was still queued. A destroyed pipeline must not
    // call back.
    QTest::qWait(20);
    QCOMPARE(ends, 0);
}

// The text is converted and written on a thread of its own before the tool
// starts: a cancel then ends the run without starting the tool, and closing
// the window then leaves nothing behind either.
void TestTextPipeline::cancelledOrClosedBeforeTheToolStarts()
{
    // The process ID file is the evidence: it exists only if the tool was started.
    const ToolPaths tools = writeTool("#!/bin/sh\necho $$ > \"@RECORDS@/pid\"\n");
    // At 22 characters a line this is 2.2 million characters, so the conversion is very likely
    // still under way when cancel() comes directly after the start.
    m_source->setPlainText(QStringLiteral("a text of some length\n").repeated(100'000));

    auto pipeline = std::make_unique<TextPipeline>(tools, m_source);
    std::optional<PipelineResult> result;
    pipeline->encryptUsingPassword(QStringLiteral("pw"),
                                   [&result](const PipelineResult& r) { result = r; });
    // The event loop has not run since the start, so the result is waited for below rather than
    // expected at once.
    pipeline->cancel();
    QTRY_VERIFY(result);
    QVERIFY(!result->hasResult());
    QCOMPARE(result->failure, CipherFailure::Cancelled);
    QVERIFY(!pipeline->isRunning());
    QVERIFY(!QFileInfo::exists(record(QStringLiteral("pid"))));

    int ends = 0;
    // A pipeline whose run was cancelled takes a new one; this run is cut short by destruction
    // instead.
    pipeline->encryptUsingPassword(QStringLiteral("pw"),
                                   [&ends](const PipelineResult&) { ++ends; });
    pipeline.reset();
    QTest::qWait(50);
    QCOMPARE(ends, 0);
    QVERIFY(!QFileInfo::exists(record(QStringLiteral("pid"))));
}

// Widgets need a QApplication, which this variant of the macro sets up.
QTEST_MAIN(TestTextPipeline)
#include "tst_TextPipeline.moc"
