/*
 * Drives the sequence-file commands of a complete ApplicationController as a user would: a menu
 * item, shortcut or direct call opens a QFileDialog, which the test finds by its object name,
 * gives a file name and then accepts or rejects. The outcome is read from the files in a temporary
 * home folder, the sequence panel, the message sheets and the status bar. The tests share that
 * home folder, which is set before the first controller exists, while each one gets its own
 * controller. A closed panel can still be found for a moment, so a test that opens the same panel
 * again first waits until the lookup gives null.
 */
#include "app/ApplicationController.h"
#include "app/SequenceFileCommands.h"
#include "panels/MessageSheets.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "PipeUnblocker.h"
#include "tests/support/WindowSystem.h"

#include <memory>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using vornik::app::ApplicationController;
using vornik::panels::SheetTag;
using vornik::sequence::MathematicalOperation;
using vornik::sequence::NumericalSequence;

namespace {

// A file that cannot be opened gives the same empty bytes as an empty file, so a comparison with
// content that is not empty also fails when the file is missing.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray golden(const QString& name)
{
    return contentOf(QStringLiteral(VORNIK_TEST_DATA_DIR "/sequence/") + name);
}

// The panel's own Open or Save button would do the same; QFileDialog hides
// accept() and done() from outside callers.
void confirm(QFileDialog* panel)
{
    // QVERIFY leaves only the function it stands in, by a plain return, which is why this helper
    // returns nothing.
    QVERIFY(panel);
    // accept() is virtual, so QFileDialog's own version still runs through the base pointer, with
    // its completion of the name and its check that a file to open exists.
    static_cast<QDialog*>(panel)->accept();
}

// Closes the panel as accepted without going through accept(), which would refuse a file that no
// longer exists and leave the panel open.
void endAccepted(QFileDialog* panel)
{
    QVERIFY(panel);
    static_cast<QDialog*>(panel)->done(QDialog::Accepted);
}

} // namespace

// The three sequence-file commands of the File menu and their panels.
class tst_SequenceFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuItemsAreEnabledWithShortcuts();
    void emptyTableGivesTheSheetAndNoPanel_data();
    void emptyTableGivesTheSheetAndNoPanel();
    void confirmedSavePanelWritesWhileThePasswordMethodIsActive_data();
    void confirmedSavePanelWritesWhileThePasswordMethodIsActive();
    void nameWithAnotherExtensionGetsTheRequiredOne();
    void cancelledSavePanelWritesNothing();
    void confirmedOpenPanelReadsIntoThePanel();
    void openPanelChangesNothingWhenCancelledOrTheFileIsGone();
    void openPanelRefusesAnotherExtension();
    void unusableFileGetsTheFailureSheet();
    void namedPipeIsRefusedWithoutWaiting();
    void startingNumberIsWrittenAsTyped_data();
    void startingNumberIsWrittenAsTyped();

private:
    vornik::panels::VNByNumericalSequenceBox* sequenceBox() const
    {
        return m_controller->encryptionByNumericalSequenceBox();
    }
    QAction* menuItem(const char* name) const
    {
        return m_controller->mainWindow()->findChild<QAction*>(QString::fromLatin1(name));
    }
    // The example sequence: 100, "+ 5", "* 3", inserted through the panel.
    void insertExample();
    // Null when no such panel exists. Tests use it both ways: to get the panel a command has just
    // opened, and in QTRY_VERIFY to wait until a closed one has been deleted.
    QFileDialog* panel(const char* name) const
    {
        return m_controller->mainWindow()->findChild<QFileDialog*>(QString::fromLatin1(name));
    }
    bool sheetShown(SheetTag tag) const
    {
        return m_controller->messageSheets()->sheet(tag)->isVisible();
    }
    // What the status bar says the command did.
    QString said() const { return m_controller->mainWindow()->statusBar()->currentMessage(); }
    QString failureReason() const { return m_controller->messageSheets()->failureReason(); }

    // One folder for the whole run; cleanup empties it between tests, and it is removed together
    // with this object.
    QTemporaryDir m_home;
    std::unique_ptr<ApplicationController> m_controller;
};

void tst_SequenceFileCommands::initTestCase()
{
    // The panels start in the home folder: this test's own.
    QVERIFY(m_home.isValid());
    // Qt takes the home folder from this variable on Unix, so it has to be set before init builds
    // a controller whose panels start there.
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

void tst_SequenceFileCommands::init()
{
    m_controller = std::make_unique<ApplicationController>(
        vornik::cipher::ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    m_controller->applicationDidFinishLaunching();
    // Shortcuts are served in the active window only, so no test may start before this one is.
    QVERIFY(window_test::waitUntilActive(m_controller->mainWindow()));
}

void tst_SequenceFileCommands::cleanup()
{
    m_controller.reset();
    // QDir::Files lists regular files, not named pipes, so the test that makes a pipe removes it
    // itself.
    for (const QString& name : QDir(m_home.path()).entryList(QDir::Files))
        QFile::remove(m_home.filePath(name));
}

void tst_SequenceFileCommands::insertExample()
{
    // Button 1 chooses the sequence method. Under the password method, which is active at the
    // start, the insert button is disabled and would take no click.
    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(1), Qt::LeftButton);
    auto* field = sequenceBox()->mathematicalOperationTextField();
    auto* popUp =
        sequenceBox()->findChild<QComboBox*>(QStringLiteral("mathematicalOperationPopUpButton"));
    QVERIFY(popUp);
    // The order matters: "Add by" 5 and then "Multiply by" 3 give the entries "+ 5" and "* 3" that
    // the golden example files hold.
    for (const auto& [title, value] : {std::pair{"Add by", "5"}, std::pair{"Multiply by", "3"}}) {
        popUp->setCurrentIndex(popUp->findText(QString::fromLatin1(title)));
        field->setText(QString::fromLatin1(value));
        QTest::mouseClick(sequenceBox()->insertMathematicalOperationButton(), Qt::LeftButton);
    }
    // A click that did not get through would leave fewer than two entries and is caught here,
    // before the files are compared.
    QCOMPARE(sequenceBox()->numericalSequenceMutableArray().size(), 2);
}

void tst_SequenceFileCommands::menuItemsAreEnabledWithShortcuts()
{
    const std::pair<const char*, const char*> items[] = {
        {"readNumericalSequenceFromXMLMenuItem", "Ctrl+O"},
        {"writeNumericalSequenceToXMLMenuItem", "Ctrl+S"},
        {"writeNumericalSequenceToPlainTextMenuItem", "Ctrl+Shift+S"},
        {"printMenuItem", "Ctrl+P"},
    };
    for (const auto& [name, key] : items) {
        QAction* item = menuItem(name);
        QVERIFY2(item, name);
        QVERIFY2(item->isEnabled(), name);
        QCOMPARE(item->shortcut(), QKeySequence(QString::fromLatin1(key)));
    }
    // The shortcut reaches the command.
    QTest::keyClick(m_controller->mainWindow()->windowHandle(), Qt::Key_O, Qt::ControlModifier);
    // The panel is found right after the key press, so the command returns while it is open
    // instead of waiting for the user's answer. The test has to close it itself.
    QFileDialog* open = panel("readNumericalSequenceFromXMLPanel");
    QVERIFY(open);
    open->reject();
}

void tst_SequenceFileCommands::emptyTableGivesTheSheetAndNoPanel_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::newRow("XML") << QByteArray("writeNumericalSequenceToXMLMenuItem");
    QTest::newRow("plain text") << QByteArray("writeNumericalSequenceToPlainTextMenuItem");
}

void tst_SequenceFileCommands::emptyTableGivesTheSheetAndNoPanel()
{
    QFETCH(QByteArray, item);
    // The menu item can be triggered although the list is empty; it is the command that refuses,
    // with a sheet in place of the panel.
    menuItem(item.constData())->trigger();
    QVERIFY(sheetShown(SheetTag::EmptyNumericalSequence));
    // Without a name findChild matches on the type alone, so a file dialog of any name would fail
    // this check.
    QVERIFY(!m_controller->mainWindow()->findChild<QFileDialog*>());
    QTest::mouseClick(m_controller->messageSheets()
                          ->sheet(SheetTag::EmptyNumericalSequence)
                          ->findChild<QPushButton*>(QStringLiteral("dismissButton")),
                      Qt::LeftButton);
    QVERIFY(!sheetShown(SheetTag::EmptyNumericalSequence));
    QVERIFY(QDir(m_home.path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(
        said(),
        QStringLiteral("No sequence file was written: the numerical sequence holds no operation"));
}

void tst_SequenceFileCommands::confirmedSavePanelWritesWhileThePasswordMethodIsActive_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QByteArray>("panelName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("extension");

    QTest::newRow("XML") << QByteArray("writeNumericalSequenceToXMLMenuItem")
                         << QByteArray("writeNumericalSequenceToXMLPanel")
                         << QStringLiteral("Write numerical sequence to XML...")
                         << QStringLiteral("xml");
    QTest::newRow("plain text") << QByteArray("writeNumericalSequenceToPlainTextMenuItem")
                                << QByteArray("writeNumericalSequenceToPlainTextPanel")
                                << QStringLiteral("Write numerical sequence to plain text...")
                                << QStringLiteral("txt");
}

void tst_SequenceFileCommands::confirmedSavePanelWritesWhileThePasswordMethodIsActive()
{
    QFETCH(QByteArray, item);
    QFETCH(QByteArray, panelName);
    QFETCH(QString, title);
    QFETCH(QString, extension);

    insertExample();
    // Going back to the password method disables the table but keeps the list, and the commands
    // must still write it.
    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(0), Qt::LeftButton);
    QVERIFY(!sequenceBox()->mathematicalOperationTableView()->isEnabled());

    menuItem(item.constData())->trigger();
    QFileDialog* save = panel(panelName.constData());
    QVERIFY(save);
    QVERIFY(save->isVisible());
    QCOMPARE(save->windowTitle(), title);
    QCOMPARE(save->windowModality(), Qt::WindowModal);
    QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(save->directory().absolutePath(), QDir(m_home.path()).absolutePath());
    // The default suffix is what turns the bare name "sequence" into "sequence.xml" or
    // "sequence.txt" when the panel is accepted.
    QCOMPARE(save->defaultSuffix(), extension);
    QCOMPARE(save->nameFilters().size(), 1);
    QVERIFY(save->nameFilters().first().contains(QStringLiteral("*.") + extension));

    // A name typed without the extension gets it.
    save->selectFile(QStringLiteral("sequence"));
    confirm(save);

    const QString written = m_home.filePath(QStringLiteral("sequence.") + extension);
    // The comparison is byte for byte, so line ends and spacing count as well as the entries.
    QCOMPARE(contentOf(written), golden(QStringLiteral("example.") + extension));
    QVERIFY(!sheetShown(SheetTag::Failure));
    QCOMPARE(said(), "Wrote the numerical sequence to “sequence." + extension + "”");
    QTRY_VERIFY(!panel(panelName.constData()));
}

void tst_SequenceFileCommands::nameWithAnotherExtensionGetsTheRequiredOne()
{
    insertExample();
    m_controller->writeNumericalSequenceToXML();
    // A dialog's default suffix goes only to a name that has none. "sequence.txt" has one, so the
    // missing ".xml" has to be added after the dialog, which gives "sequence.txt.xml".
    panel("writeNumericalSequenceToXMLPanel")->selectFile(m_home.filePath("sequence.txt"));
    confirm(panel("writeNumericalSequenceToXMLPanel"));
    QCOMPARE(contentOf(m_home.filePath("sequence.txt.xml")), golden("example.xml"));
    QVERIFY(!QFile::exists(m_home.filePath("sequence.txt")));

    // A file with the completed name is not replaced unasked.
    QFile existing(m_home.filePath("other.txt.xml"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();
    // The panel of the first save has the same object name; it must be gone, or the lookups below
    // could find it instead of the new one.
    QTRY_VERIFY(!panel("writeNumericalSequenceToXMLPanel"));
    m_controller->writeNumericalSequenceToXML();
    // The dialog sees the name "other.txt", which does not exist, so it has no reason to ask about
    // replacing a file. The clash with "other.txt.xml" appears only once the name is completed,
    // and the command then refuses.
    panel("writeNumericalSequenceToXMLPanel")->selectFile(m_home.filePath("other.txt"));
    confirm(panel("writeNumericalSequenceToXMLPanel"));
    QCOMPARE(contentOf(existing.fileName()), QByteArray("kept"));
    QVERIFY(sheetShown(SheetTag::Failure));
    QVERIFY2(failureReason().contains("other.txt.xml"), qPrintable(failureReason()));
    QCOMPARE(said(), QStringLiteral("No sequence file was written"));
}

void tst_SequenceFileCommands::cancelledSavePanelWritesNothing()
{
    insertExample();
    m_controller->writeNumericalSequenceToPlainText();
    QFileDialog* save = panel("writeNumericalSequenceToPlainTextPanel");
    QVERIFY(save);
    // A name is filled in before the panel is rejected, so the test shows that the panel's result
    // decides and not whether a name is there.
    save->selectFile(QStringLiteral("sequence"));
    save->reject();
    QVERIFY(QDir(m_home.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(!sheetShown(SheetTag::Failure));
    QCOMPARE(said(), QStringLiteral("No sequence file was written: no name was chosen"));
}

void tst_SequenceFileCommands::confirmedOpenPanelReadsIntoThePanel()
{
    QFile file(m_home.filePath("twelve.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(golden("twelve.xml"));
    file.close();
    // The button is off before the file is read as well, since the panel is inactive; the checks
    // below show that twelve new entries do not turn it on.
    QVERIFY(!sequenceBox()->removeMathematicalOperationButton()->isEnabled());

    menuItem("readNumericalSequenceFromXMLMenuItem")->trigger();
    QFileDialog* open = panel("readNumericalSequenceFromXMLPanel");
    QVERIFY(open);
    QCOMPARE(open->windowTitle(), QStringLiteral("Read numerical sequence from XML..."));
    QCOMPARE(open->windowModality(), Qt::WindowModal);
    QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(open->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(open->directory().absolutePath(), QDir(m_home.path()).absolutePath());
    QCOMPARE(open->nameFilters(), QStringList{QStringLiteral("XML sequence files (*.xml)")});
    open->selectFile(file.fileName());
    confirm(open);

    // Read while the password method is active: the panel stays inactive,
    // every control of it disabled.
    QCOMPARE(sequenceBox()->numericalSequenceMutableArray().size(), 12);
    QCOMPARE(sequenceBox()->startingNumberStepper()->value(), 100);
    QVERIFY(!sequenceBox()->removeMathematicalOperationButton()->isEnabled());
    QVERIFY(!sequenceBox()->insertMathematicalOperationButton()->isEnabled());
    QVERIFY(!sequenceBox()->mathematicalOperationTableView()->isEnabled());
    QVERIFY(!sheetShown(SheetTag::Failure));
    QCOMPARE(said(),
             QStringLiteral("Read the numerical sequence from “twelve.xml”: 12 operations"));
}

void tst_SequenceFileCommands::openPanelChangesNothingWhenCancelledOrTheFileIsGone()
{
    insertExample();
    // Kept as a value of its own, so later changes to the panel's list cannot change what it is
    // compared with.
    const NumericalSequence before = sequenceBox()->numericalSequenceMutableArray();
    const QString path = m_home.filePath("gone.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file holds a usable sequence of twelve entries. If a cancelled panel read it all the
    // same, the list would no longer equal the two entries of the example.
    file.write(golden("twelve.xml"));
    file.close();

    m_controller->readNumericalSequenceFromXML();
    panel("readNumericalSequenceFromXMLPanel")->selectFile(path);
    panel("readNumericalSequenceFromXMLPanel")->reject();
    QCOMPARE(sequenceBox()->numericalSequenceMutableArray(), before);
    QTRY_VERIFY(!panel("readNumericalSequenceFromXMLPanel"));

    // Chosen, then removed before the panel closed.
    m_controller->readNumericalSequenceFromXML();
    panel("readNumericalSequenceFromXMLPanel")->selectFile(path);
    QVERIFY(QFile::remove(path));
    // confirm would not do here: accept() would notice that the file is gone and keep the panel
    // open, and the command would never see the missing file.
    endAccepted(panel("readNumericalSequenceFromXMLPanel"));
    QCOMPARE(sequenceBox()->numericalSequenceMutableArray(), before);
    // A file that is not there changes nothing and brings no sheet, unlike a file that can be
    // opened but not used.
    QVERIFY(!sheetShown(SheetTag::Failure));
}

void tst_SequenceFileCommands::openPanelRefusesAnotherExtension()
{
    const QString path = m_home.filePath("sequence.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The content is a valid sequence, so the extension is the only ground for refusing the file.
    file.write(golden("example.xml"));
    file.close();

    m_controller->readNumericalSequenceFromXML();
    panel("readNumericalSequenceFromXMLPanel")->selectFile(path);
    confirm(panel("readNumericalSequenceFromXMLPanel"));
    QVERIFY(sequenceBox()->numericalSequenceMutableArray().isEmpty());
    QVERIFY(sheetShown(SheetTag::Failure));
    QVERIFY2(failureReason().contains(".xml"), qPrintable(failureReason()));
}

void tst_SequenceFileCommands::unusableFileGetsTheFailureSheet()
{
    const QString path = m_home.filePath("broken.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // StartingNumber is not closed, so the parser fails at the end tag of Vornik. The 1 read
    // before that point must not reach the panel, whose stepper keeps its 100.
    file.write("<Vornik><StartingNumber>1</Vornik>");
    file.close();

    m_controller->readNumericalSequenceFromXML();
    panel("readNumericalSequenceFromXMLPanel")->selectFile(path);
    confirm(panel("readNumericalSequenceFromXMLPanel"));
    QVERIFY(sheetShown(SheetTag::Failure));
    QVERIFY2(failureReason().contains("broken.xml"), qPrintable(failureReason()));
    QCOMPARE(sequenceBox()->startingNumberStepper()->value(), 100);
    QCOMPARE(said(),
             QStringLiteral("“broken.xml” was not read; the numerical sequence is as it was"));
}

void tst_SequenceFileCommands::namedPipeIsRefusedWithoutWaiting()
{
    insertExample();
    const NumericalSequence before = sequenceBox()->numericalSequenceMutableArray();
    const QString path = m_home.filePath("pipe.xml");
    // The name ends in ".xml", so the pipe gets past the check of the extension and is refused for
    // what it is. mkfifo gives 0 when it has made the pipe.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    m_controller->readNumericalSequenceFromXML();
    panel("readNumericalSequenceFromXMLPanel")->selectFile(path);
    {
        // Opening the pipe to read it would freeze the window for good.
        PipeUnblocker guard(QFile::encodeName(path));
        confirm(panel("readNumericalSequenceFromXMLPanel"));
        QVERIFY2(!guard.stop(), "the window waited on the pipe");
    }
    QVERIFY(sheetShown(SheetTag::Failure));
    QVERIFY2(failureReason().contains("pipe.xml") && failureReason().contains("named pipe") &&
                 failureReason().contains("not a regular file"),
             qPrintable(failureReason()));
    // The refused pipe leaves the two entries of the example in place.
    QCOMPARE(sequenceBox()->numericalSequenceMutableArray(), before);
    QVERIFY(QFile::remove(path));
}

void tst_SequenceFileCommands::startingNumberIsWrittenAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("readBack"); // what the field shows after reading the file

    // The files get the text exactly as typed, while reading goes through a whole number: "0100"
    // comes back as 100, an empty text as 0 and "-0042" as -42.
    QTest::newRow("leading zero") << QStringLiteral("0100") << QStringLiteral("100");
    QTest::newRow("empty field") << QString() << QStringLiteral("0");
    QTest::newRow("minus sign and leading zeros")
        << QStringLiteral("-0042") << QStringLiteral("-42");
}

void tst_SequenceFileCommands::startingNumberIsWrittenAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, readBack);

    insertExample();
    QLineEdit* field = sequenceBox()->startingNumberTextField();
    field->setFocus();
    field->selectAll();
    // The field is emptied by a key of its own because the empty row types nothing, and without
    // keys the selected old number would stay.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), typed);

    const QByteArray asTyped = typed.toLatin1();
    // The end of the XML file, from the list on, as one string without line breaks; nothing may
    // follow the closing tag of Vornik.
    const QByteArray items = "<NumericalMathematicalSequence><Item00><Operation>+</Operation>"
                             "<Value>5</Value></Item00><Item01><Operation>*</Operation>"
                             "<Value>3</Value></Item01></NumericalMathematicalSequence></Vornik>";
    // Each panel with the text its file must hold: for XML the end of the file from the starting
    // number on, for plain text the whole file, as in "0100", "+ 5" and "* 3" on a line each.
    const std::pair<const char*, QByteArray> files[] = {
        {"writeNumericalSequenceToXMLPanel",
         "<StartingNumber>" + asTyped + "</StartingNumber>" + items},
        {"writeNumericalSequenceToPlainTextPanel", asTyped + "\n+ 5\n* 3\n"},
    };
    for (const auto& [panelName, ending] : files) {
        // The view compares the characters of the name; comparing the two char pointers would
        // compare addresses.
        if (QByteArrayView(panelName) == "writeNumericalSequenceToXMLPanel")
            m_controller->writeNumericalSequenceToXML();
        else
            m_controller->writeNumericalSequenceToPlainText();
        // The name comes without folder or extension, so the file lands in the folder the panel
        // starts in, which is the test's home, and the panel's suffix completes it.
        panel(panelName)->selectFile(QStringLiteral("typed"));
        confirm(panel(panelName));
        QTRY_VERIFY(!panel(panelName));
    }
    const QByteArray xml = contentOf(m_home.filePath("typed.xml"));
    // Only the end is compared, so whatever stands before the starting number in the file does not
    // matter here.
    QVERIFY2(xml.endsWith(files[0].second), xml.constData());
    QCOMPARE(contentOf(m_home.filePath("typed.txt")), files[1].second);

    m_controller->readNumericalSequenceFromXML();
    panel("readNumericalSequenceFromXMLPanel")->selectFile(m_home.filePath("typed.xml"));
    confirm(panel("readNumericalSequenceFromXMLPanel"));
    QVERIFY2(!sheetShown(SheetTag::Failure), qPrintable(failureReason()));
    // Reading replaces the typed text: the field now shows the number, without the leading zeros
    // the file still holds.
    QCOMPARE(field->text(), readBack);
    QCOMPARE(sequenceBox()->numericalSequenceMutableArray().size(), 2);
}

QTEST_MAIN(tst_SequenceFileCommands)
#include "tst_sequence_file_commands.moc"
