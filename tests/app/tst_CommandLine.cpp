// The application's command line, and how the program answers it where no
// display can be reached: help, the version and a refusal all the same.

#include "app/CommandLine.h"

#include <QProcess>
#include <QtTest>

using vornik::app::LaunchRequest;
using Action = vornik::app::LaunchRequest::Action;
// QTest::addColumn refuses at compile time a type that QMetaType does not know, so the enumeration
// is declared here, ahead of the tables that use it as a column.
Q_DECLARE_METATYPE(LaunchRequest::Action)

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // An expectation that ends in a newline is the whole output; one without it only has to occur
    // somewhere in the output. So the version rows pin every byte, while the help rows survive a
    // rewording of the help text.
    void answersWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expectedOutput");
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")}
                                   << QByteArray("Vornik " VORNIK_VERSION "\n");
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")}
                            << QByteArray("Vornik " VORNIK_VERSION "\n");
        // The text looked for is the other option's name, which shows that the help lists it.
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QByteArray("--version");
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << QByteArray("--help");
        // A Qt window option beside it is no reason to fail, and does not
        // read as the short options it is spelled with (-r -e -v ...).
        QTest::newRow("-reverse --help")
            << QStringList{QStringLiteral("-reverse"), QStringLiteral("--help")}
            << QByteArray("Usage:");
    }

    void answersWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expectedOutput);
        QProcess vornik;
        // The environment names a display that cannot be connected to, so a program that set up
        // its window before answering would not reach exit code 0.
        vornik.setProcessEnvironment(noDisplay());
        vornik.start(QStringLiteral(VORNIK_APPLICATION), arguments);
        // False on a timeout and also when the program could not be started; QVERIFY then leaves
        // the function, and the QProcess destructor kills a process that still runs.
        QVERIFY(vornik.waitForFinished(60000));
        // Checked before the exit code, which means something only after a normal exit.
        QCOMPARE(vornik.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vornik.exitCode(), 0);
        const QByteArray output = vornik.readAllStandardOutput();
        if (expectedOutput.endsWith('\n'))
            QCOMPARE(output, expectedOutput);
        else
            QVERIFY2(output.contains(expectedOutput), output.constData());
    }

    void readsTheCommandLineBeforeTheWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("files");
        // Stands both for an empty command line and for an empty list of files.
        const QStringList none;
        QTest::newRow("nothing") << none << Action::OpenWindow << none;
        QTest::newRow("one file") << QStringList{"letter.txt"} << Action::OpenWindow
                                  << QStringList{"letter.txt"};
        QTest::newRow("two files")
            << QStringList{"a", "b"} << Action::OpenWindow << QStringList{"a", "b"};
        QTest::newRow("an unknown option")
            << QStringList{"--bogus-option"} << Action::Refuse << none;
        // A refused request carries no files, although letter.txt was given.
        QTest::newRow("an unknown short option")
            << QStringList{"-x", "letter.txt"} << Action::Refuse << none;
        // The unknown option wins: a request for help does not excuse the rest of the line.
        QTest::newRow("an unknown option before --help")
            << QStringList{"--bogus", "--help"} << Action::Refuse << none;
        QTest::newRow("--help") << QStringList{"--help"} << Action::ShowHelp << none;
        // The files beside -v are dropped from the request, as no window will open for them.
        QTest::newRow("-v beside a file")
            << QStringList{"-v", "a", "b"} << Action::ShowVersion << none;
        // Reading the line neither answers nor refuses this option; the start simply goes on, and
        // without a display it ends as a plain start does (see the --help-all row of
        // saysThatNoDisplayWasFound_data).
        QTest::newRow("--help-all is the toolkit's to answer")
            << QStringList{"--help-all"} << Action::OpenWindow << none;
        // The toolkit's own options, with their values, are no FILEs.
        QTest::newRow("toolkit options with values")
            << QStringList{"-platform", "offscreen", "--style",
                           "fusion",    "-reverse",  "-stylesheet=plain.qss",
                           "letter.txt"}
            << Action::OpenWindow << QStringList{"letter.txt"};
        // The value has to be consumed together with its option: if -display were skipped alone,
        // ":1" would show up as a first file before "a" and "b".
        QTest::newRow("a toolkit option's value and two files")
            << QStringList{"-display", ":1", "a", "b"} << Action::OpenWindow
            << QStringList{"a", "b"};
        QTest::newRow("an unknown option among files")
            << QStringList{"a", "--bogus", "b"} << Action::Refuse << none;
        // After "--" everything is a file name, and the "--" itself is not reported as one.
        QTest::newRow("a file named like an option, after --")
            << QStringList{"--", "-notes.txt"} << Action::OpenWindow << QStringList{"-notes.txt"};
    }

    void readsTheCommandLineBeforeTheWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QStringList, files);
        // The list begins with the program's name, as argv does; the rows hold only what follows
        // it.
        const LaunchRequest request =
            vornik::app::readCommandLine(QStringList{QStringLiteral("vornik")} + arguments);
        QCOMPARE(request.action, action);
        QCOMPARE(request.files, files);
        // A refusal text exists exactly when the action is Refuse: neither a refusal without a
        // reason nor a reason beside another action passes.
        QCOMPARE(request.refusal.isEmpty(), action != Action::Refuse);
    }

    // --encrypt and --decrypt say the direction; without either the names
    // decide (no direction); they need FILEs and exclude each other.
    void readsTheDirection_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        // The request holds an optional direction, flattened to an int so that one column can also
        // express its absence. This works as long as no CipherDirection has the value -1.
        QTest::addColumn<int>("direction"); // -1 none, else a CipherDirection
        const int none = -1;
        const int encrypt = int(vornik::cipher::CipherDirection::Encrypt);
        const int decrypt = int(vornik::cipher::CipherDirection::Decrypt);
        // The reader leaves the direction unset even for a name ending in .crypt; it does not
        // judge names itself.
        QTest::newRow("no switch") << QStringList{"a.crypt"} << Action::OpenWindow << none;
        // The switch is reported as given, whatever the names look like: a.crypt is still to be
        // encrypted.
        QTest::newRow("--encrypt")
            << QStringList{"--encrypt", "a.crypt", "b"} << Action::OpenWindow << encrypt;
        QTest::newRow("--decrypt after the files")
            << QStringList{"a", "b", "--decrypt"} << Action::OpenWindow << decrypt;
        QTest::newRow("both") << QStringList{"--encrypt", "--decrypt", "a"} << Action::Refuse
                              << none;
        // Refused, the request reports no direction either, although the switch itself was
        // understood.
        QTest::newRow("--encrypt without a FILE")
            << QStringList{"--encrypt"} << Action::Refuse << none;
        // Here "--decrypt" is the FILE, so it neither sets a direction nor leaves the line without
        // a file.
        QTest::newRow("a file named --decrypt, after --")
            << QStringList{"--", "--decrypt"} << Action::OpenWindow << none;
    }

    void readsTheDirection()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(int, direction);
        const LaunchRequest request =
            vornik::app::readCommandLine(QStringList{QStringLiteral("vornik")} + arguments);
        QCOMPARE(request.action, action);
        QCOMPARE(request.direction ? int(*request.direction) : -1, direction);
        QCOMPARE(request.refusal.isEmpty(), action != Action::Refuse);
    }

    // A command line that cannot be used is refused without a display exactly
    // as on one: status 1, the reason on standard error, no window wanted.
    void refusesWithoutADisplayAsWithOne_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("reason");
        // The message names the option without its dashes, so "--bogus-option" is reported as
        // 'bogus-option'.
        QTest::newRow("an unknown option")
            << QStringList{QStringLiteral("--bogus-option")}
            << QByteArray("vornik: Unknown option 'bogus-option'.\n");
        QTest::newRow("an unknown short option beside files")
            << QStringList{QStringLiteral("a"), QStringLiteral("-x"), QStringLiteral("b")}
            << QByteArray("vornik: Unknown option 'x'.\n");
        // The switches are given in the opposite order to the one in the message, which is
        // therefore fixed and does not follow the command line.
        QTest::newRow("both directions")
            << QStringList{QStringLiteral("--decrypt"), QStringLiteral("--encrypt"),
                           QStringLiteral("a")}
            << QByteArray("vornik: --encrypt and --decrypt exclude each other.\n");
        QTest::newRow("a direction and no FILE")
            << QStringList{QStringLiteral("--decrypt")}
            << QByteArray("vornik: --decrypt needs at least one FILE.\n");
        // Only the unknown option may be named; -reverse belongs to the toolkit and must pass
        // unmentioned.
        QTest::newRow("a toolkit option and an unknown one")
            << QStringList{QStringLiteral("-reverse"), QStringLiteral("--bogus")}
            << QByteArray("vornik: Unknown option 'bogus'.\n");
    }

    void refusesWithoutADisplayAsWithOne()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, reason);
        QProcessEnvironment onScreen = noDisplay();
        // Replaces the xcb platform set by noDisplay(). The offscreen platform needs no display
        // server, so a window could really open here, and the DISPLAY left over does not matter.
        onScreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Both environments are held to the same literal values, which makes the two answers equal
        // to each other. The first mismatch leaves the function, so a failure without a display
        // hides the result of the second run.
        for (const QProcessEnvironment& environment : {noDisplay(), onScreen}) {
            QProcess vornik;
            vornik.setProcessEnvironment(environment);
            vornik.start(QStringLiteral(VORNIK_APPLICATION), arguments);
            QVERIFY(vornik.waitForFinished(60000));
            QCOMPARE(vornik.exitStatus(), QProcess::NormalExit);
            QCOMPARE(vornik.exitCode(), 1);
            // The whole of standard error is compared, so a toolkit warning printed beside the
            // reason fails the row too.
            QCOMPARE(vornik.readAllStandardError(), reason);
            QCOMPARE(vornik.readAllStandardOutput(), QByteArray());
        }
    }

    // Without help or version the window is wanted; where no display can
    // be reached, one line says so and how to give one, status 1, whether the
    // lack is plain from the environment or found by the toolkit.
    void saysThatNoDisplayWasFound_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Each entry is NAME=value, applied over the prepared environment; an empty value removes
        // the variable instead of setting it to nothing.
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray english("vornik: no display found: set DISPLAY (X11) or WAYLAND_DISPLAY "
                                 "(Wayland), or start it in a desktop session\n");
        // Takes away the xcb platform that noDisplay() sets. With DISPLAY and WAYLAND_DISPLAY gone
        // as well, nothing in the environment points to a display.
        const QStringList nothing{QStringLiteral("QT_QPA_PLATFORM=")};
        QTest::newRow("no display at all") << QStringList{"letter.txt"} << nothing << english;
        QTest::newRow("--help-all") << QStringList{"--help-all"} << nothing << english;
        QTest::newRow("Wayland named, no display")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=wayland"} << english;
        // No newline at the end: only the beginning of the translated line is compared.
        QTest::newRow("in German")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=", "LANG=de_DE.UTF-8"}
            << QByteArray("vornik: keine Anzeige gefunden");
        // The environment looks usable here, so the lack shows only when the toolkit tries to
        // connect.
        QTest::newRow("an X server that is not running")
            << QStringList{"letter.txt"} << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:9999"}
            << english;
        QTest::newRow("a Wayland socket that does not exist")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=none"}
            << english;
        // QT_QPA_PLATFORM is not mentioned, so it keeps the value xcb from noDisplay() and the
        // failure comes from connecting to :9999.
        QTest::newRow("the German line from the toolkit's failure")
            << QStringList() << QStringList{"DISPLAY=:9999", "LANG=de_DE.UTF-8"}
            << QByteArray("vornik: keine Anzeige gefunden");
    }

    void saysThatNoDisplayWasFound()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, expected);
        // Declared before the process, so it is removed only after the process object is gone.
        const QTemporaryDir runtime; // with no Wayland socket in it
        QVERIFY(runtime.isValid());
        QProcessEnvironment settings = noDisplay();
        // noDisplay() sets DISPLAY to :9999. It is removed so that each row starts with no display
        // named, and the rows that want a dead one put it back.
        settings.remove(QStringLiteral("DISPLAY"));
        // Wayland clients look for their socket in this folder, so a desktop session running on
        // the test machine cannot be found by accident.
        settings.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        for (const QString& setting : environment) {
            const QString name = setting.section(u'=', 0, 0);
            // Everything after the first "=", so a value could contain further ones.
            // "DISPLAY=:9999" gives DISPLAY and ":9999"; "QT_QPA_PLATFORM=" gives an empty value
            // and so a removal.
            const QString value = setting.section(u'=', 1);
            if (value.isEmpty())
                settings.remove(name);
            else
                settings.insert(name, value);
        }
        QProcess vornik;
        vornik.setProcessEnvironment(settings);
        vornik.start(QStringLiteral(VORNIK_APPLICATION), arguments);
        QVERIFY(vornik.waitForFinished(60000));
        QCOMPARE(vornik.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vornik.exitCode(), 1);
        const QByteArray error = vornik.readAllStandardError();
        // Exactly one line: the toolkit's own messages about the failed connection must not appear
        // beside it. For the rows that compare only a beginning, this is what rules out further
        // lines.
        QCOMPARE(error.count('\n'), 1);
        if (expected.endsWith('\n'))
            QCOMPARE(error, expected);
        else
            QVERIFY2(error.startsWith(expected), error.constData());
        QCOMPARE(vornik.readAllStandardOutput(), QByteArray());
    }

private:
    // Starts from the machine's environment, so that paths and libraries are still found, and
    // changes only what selects the display and the language. Callers get a copy of their own to
    // adjust.
    static QProcessEnvironment noDisplay()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // WAYLAND_DISPLAY stays removed; the other two are set again below.
        for (const QString& name : {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                                    QStringLiteral("QT_QPA_PLATFORM")})
            environment.remove(name);
        // English messages, whatever the machine's language.
        for (const QString& name :
             {QStringLiteral("LANGUAGE"), QStringLiteral("LC_ALL"), QStringLiteral("LC_MESSAGES")})
            environment.remove(name);
        // LANG has the lowest rank among the locale variables and counts only once those above are
        // gone. That also lets a row switch the language by replacing LANG alone.
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        // The X11 platform, pointed at a display that does not exist.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));
        return environment;
    }
};

// The test itself runs on a QCoreApplication and needs no display; only the programs it starts
// deal with one.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
