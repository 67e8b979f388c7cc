/*
 * Exercises VNByNumericalSequenceBox, the panel that works out a password from a starting number
 * and a list of operations and encrypts or decrypts the source text with it. For each test init
 * puts the panel between a source and a destination editor, connects it to message sheets, a text
 * pipeline and a run session, and calls awakeFromNib, which leaves it empty and inactive. A test
 * mostly activates the panel, works its controls by their object names and reads the list, the
 * widgets, the sheets, the status bar and the beeps. Runs finish later than the click that starts
 * them, so perform waits for the session before a result is read.
 */
#include "cipher/ToolPaths.h"
#include "panels/MessageSheets.h"
#include "panels/RunSession.h"
#include "panels/SystemBeep.h"
#include "panels/TextPipeline.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "sequence/Evaluation.h"
#include "sequence/OperationSymbols.h"
#include "sequence/ReadableColour.h"
#include "tests/support/WindowSystem.h"
#include "TextRunSupport.h"

#include <cmath>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using vornik::panels::MessageSheets;
using vornik::panels::SheetTag;
using vornik::panels::SystemBeep;
using vornik::panels::VNByNumericalSequenceBox;
using vornik::sequence::MathematicalOperation;
using vornik::sequence::NumericalSequence;

// Makes the tag known to QVariant, which holds the values of a test's data columns;
// performChecksInOrder has a column of this type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(vornik::panels::SheetTag)

namespace {

// An encrypted text as CRYPT writes it (tests/data/vectors/openssl-text.txt).
const QString encryptedText =
    QStringLiteral("Salted__\nAAECAwQFBges0dP71qwJBAgE0zffO1UZsfxML0z3DcJTYv4xhlfJysKo4zYNjzPe\n"
                   "FwJwP75/wYQ=\n");

// Every caption of the panel.
const QStringList captions = {"startingNumberLabel", "mathematicalOperationLabel",
                              "mathematicalOperationValueLabel", "limit10Label",
                              "encryptionDecryptionLabel"};

// The controls that are enabled exactly while the panel is active.
const QStringList switchedControls = {
    "startingNumberTextField",
    "startingNumberStepper",
    "mathematicalOperationPopUpButton",
    "mathematicalOperationTextField",
    "mathematicalOperationStepper",
    "mathematicalOperationTableView",
    "encryptionDecryptionNumericalSequencePopUpButton",
    "performEncryptDecryptNumericalSequenceButton",
};

// The sheets visibleSheets asks about, in the order it reports them. A tag has to be in this list
// for a test to notice its sheet.
const QList<SheetTag> panelSheets = {SheetTag::EmptyNumericalSequence, SheetTag::EmptySourceText,
                                     SheetTag::AlreadyEncrypted, SheetTag::NotEncrypted,
                                     SheetTag::Failure};

} // namespace

class tst_VNByNumericalSequenceBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpState();
    void controlsAreNamedForAssistiveTools();
    void theHeadingIsSizedAndBehavesAsATablesOwn();
    void tableCellsReadAsTheOperationsName();
    void switchingOnWithEmptyList();
    void switchingOffAndOnKeepsEverything();
    void insertAppendsTheValueTextAsTyped();
    void emptyValueOnlyBeeps();
    void limitOfTenKeptByTheInsertButton();
    void removeTakesTheSelectedRow();
    void rowColourFollowsTheSymbol_data();
    void rowColourFollowsTheSymbol();
    void aDisabledTableShowsItsColoursMuted();
    void anInsertedRowIsScrolledIntoView();
    void captionsReadOnADarkPalette();
    void fieldAndStepperNeverDisagree_data();
    void fieldAndStepperNeverDisagree();
    void fieldsTakeOnlyWholeNumbers_data();
    void fieldsTakeOnlyWholeNumbers();
    void aFileValueTheFieldsRefuseStillReads();
    void removeNeedsASelectedRowAndDeleteRemovesIt();
    void returnInTheValueFieldInserts();
    void theNoteSaysHowManyPasswordsTheStartsGive();
    void performChecksInOrder_data();
    void performChecksInOrder();
    void divisionWithoutQuotientNamesTheEntry();
    void encryptsAndDecryptsWithTheSequencePassword();
    void theTypedStartingNumberIsTheOneUsed();
    void failedRunKeepsTheDestination();

    void readingReplacesListAndNumbers_data();
    void readingReplacesListAndNumbers();
    void unusableFileChangesNothing_data();
    void unusableFileChangesNothing();
    void unreadableFileOnlyBeeps();
    void writtenSequenceReadsBackToTheSamePassword();
    void failedWriteNamesTheReason();

private:
    // Never returns null: a missing control ends the whole test program through qFatal, so callers
    // use the result unchecked. QVERIFY could not stand here, since it returns without a value.
    template <typename T> T* control(const char* name) const
    {
        auto* found = m_panel->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QPushButton* insertButton() const
    {
        return control<QPushButton>("insertMathematicalOperationButton");
    }
    QPushButton* removeButton() const
    {
        return control<QPushButton>("removeMathematicalOperationButton");
    }
    QTableView* table() const { return control<QTableView>("mathematicalOperationTableView"); }

    // Chooses the operation, types the value into the field and clicks insert.
    void insert(const QString& title, const QString& value);
    // Selects exactly one row; a test that wants none clears the selection itself.
    void selectRow(int row);
    void choose(const char* popUp, const QString& title);
    void perform(const QString& action);
    // Decrypts the text with a pipeline of its own, apart from the panel.
    vornik::cipher::PipelineResult decryptedApart(const QString& encrypted,
                                                  const QString& password) const;
    QString failureReason() const;
    QString failureHeadline() const;
    // Whether every caption is drawn in the palette's active (true) or
    // disabled (false) text colour.
    bool captionsShowActive(bool active) const;
    QStringList visibleSheets() const;
    // A file in the test's own folder holding `bytes`.
    QString fileWith(const QString& name, const QByteArray& bytes);

    // Through its layout the window owns the editors, the panel and the status bar, so the raw
    // pointers below are valid only while it exists.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<MessageSheets> m_sheets;
    std::unique_ptr<vornik::panels::TextPipeline> m_pipeline;
    std::unique_ptr<vornik::panels::RunSession> m_session;
    QStatusBar* m_statusBar = nullptr;
    QPlainTextEdit* m_source = nullptr;
    QPlainTextEdit* m_destination = nullptr;
    VNByNumericalSequenceBox* m_panel = nullptr;
    // Null until a test needs files; resetting it deletes the folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_VNByNumericalSequenceBox::init()
{
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_source = new QPlainTextEdit;
    m_destination = new QPlainTextEdit;
    m_panel = new VNByNumericalSequenceBox;
    layout->addWidget(m_source);
    layout->addWidget(m_panel);
    layout->addWidget(m_destination);
    m_statusBar = new QStatusBar;
    layout->addWidget(m_statusBar);
    m_sheets = std::make_unique<MessageSheets>(m_window.get());

    m_pipeline = std::make_unique<vornik::panels::TextPipeline>(
        vornik::cipher::ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)), m_source);
    m_session = std::make_unique<vornik::panels::RunSession>(m_window.get(), m_statusBar);
    // The panel is handed plain pointers and the test keeps the objects. This comes before
    // awakeFromNib, so the panel has its surroundings when it sets its starting state.
    m_panel->connectWindow(
        {m_sheets.get(), m_source, m_destination, m_pipeline.get(), m_session.get()});
    m_panel->awakeFromNib();
    m_window->show();
    // Keys go through the shortcut map, which serves the active window only:
    // on a real X server the window is active a moment after it is exposed.
    m_window->activateWindow();
    QVERIFY(window_test::waitUntilActive(m_window.get()));
}

void tst_VNByNumericalSequenceBox::cleanup()
{
    m_sheets.reset();
    m_pipeline.reset();
    m_window.reset();
    m_folder.reset();
}

QString tst_VNByNumericalSequenceBox::fileWith(const QString& name, const QByteArray& bytes)
{
    // Files of one test share one folder, and a second file of the same name replaces the first.
    if (!m_folder)
        m_folder = std::make_unique<QTemporaryDir>();
    const QString path = m_folder->filePath(name);
    QFile file(path);
    // A write that falls short counts as a failure too; otherwise a test could read a truncated
    // file and blame the panel.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_VNByNumericalSequenceBox::insert(const QString& title, const QString& value)
{
    choose("mathematicalOperationPopUpButton", title);
    auto* field = control<QLineEdit>("mathematicalOperationTextField");
    // The keys must meet an empty field, or the value would be added to what the last insertion
    // left there.
    field->clear();
    QTest::keyClicks(field, value);
    // The field drops keys that do not belong to a whole number, so a value such as "12abc" stops
    // the helper here. Tests that need such a value use setText and click the button themselves.
    QCOMPARE(field->text(), value);
    QTest::mouseClick(insertButton(), Qt::LeftButton);
}

void tst_VNByNumericalSequenceBox::selectRow(int row)
{
    table()->selectRow(row);
    // Counts whole rows, so this also shows that the table selects a row at a time and drops the
    // row chosen before.
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 1);
}

void tst_VNByNumericalSequenceBox::choose(const char* popUp, const QString& title)
{
    auto* box = control<QComboBox>(popUp);
    const int index = box->findText(title);
    // findText gives -1 for an unknown title, and setting that index would quietly leave the
    // pop-up with no choice at all.
    QVERIFY2(index >= 0, qPrintable(title));
    box->setCurrentIndex(index);
}

// Returns once the outcome is in, whether or not a run started: when a check refuses the request,
// no run is going on and the wait ends at once. A run gets up to a minute.
void tst_VNByNumericalSequenceBox::perform(const QString& action)
{
    choose("encryptionDecryptionNumericalSequencePopUpButton", action);
    QTest::mouseClick(control<QPushButton>("performEncryptDecryptNumericalSequenceButton"),
                      Qt::LeftButton);
    // A run that started reports its end; the result is in by then.
    QTRY_VERIFY_WITH_TIMEOUT(!m_session->isRunning(), 60000);
}

vornik::cipher::PipelineResult
tst_VNByNumericalSequenceBox::decryptedApart(const QString& encrypted,
                                             const QString& password) const
{
    // A pipeline works on the editor it was built with, so this one has its own and the panel's
    // source stays as it is.
    QPlainTextEdit otherSource(encrypted);
    vornik::panels::TextPipeline pipeline(
        vornik::cipher::ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)),
        &otherSource);
    // The editor and the pipeline are local, so the call must have finished before this function
    // returns; finishedCall hands back the result that went to the callback.
    return pipeline_test::finishedCall([&](vornik::panels::PasswordCipher::Done done) {
        pipeline.decryptUsingPassword(password, std::move(done));
    });
}

QString tst_VNByNumericalSequenceBox::failureReason() const
{
    return m_sheets->failureReason();
}

QString tst_VNByNumericalSequenceBox::failureHeadline() const
{
    // The headline is read from the label in the sheet, as a user sees it; the reason is a
    // separate text that the sheets report themselves.
    return m_sheets->sheet(SheetTag::Failure)
        ->findChild<QLabel*>(QStringLiteral("messageLabel"))
        ->text();
}

bool tst_VNByNumericalSequenceBox::captionsShowActive(bool active) const
{
    for (const QString& name : captions) {
        const auto* caption = m_panel->findChild<QLabel*>(name);
        // Asked without a group, a widget's palette answers for its current state; asked with one,
        // it answers for that group. The two colours agree when the caption is drawn in the
        // expected state. Where a palette has the same colour in both groups this proves nothing,
        // so isEnabled is checked as well.
        const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Disabled;
        if (!caption || caption->isEnabled() != active ||
            caption->palette().color(QPalette::WindowText) !=
                caption->palette().color(group, QPalette::WindowText)) {
            qWarning("caption %s", qPrintable(name));
            return false;
        }
    }
    return true;
}

QStringList tst_VNByNumericalSequenceBox::visibleSheets() const
{
    QStringList shown;
    for (SheetTag tag : panelSheets) {
        // The tags become numbers in text form, which QCOMPARE can print when the lists differ.
        if (m_sheets->sheet(tag)->isVisible())
            shown << QString::number(int(tag));
    }
    return shown;
}

void tst_VNByNumericalSequenceBox::theHeadingIsSizedAndBehavesAsATablesOwn()
{
    // The heading measures itself in its regular face; a table's own heading
    // measures in the bold one. Both come to the same height and width.
    QTableView plain;
    // Both tables get the same font and model, so a difference in size can come only from the
    // headings themselves.
    plain.setFont(table()->font());
    plain.setModel(table()->model());
    QHeaderView* ours = table()->horizontalHeader();
    QHeaderView* theirs = plain.horizontalHeader();
    // A new table does not stretch its last column while the panel's table does, so this is made
    // equal first.
    theirs->setStretchLastSection(true);
    QCOMPARE(ours->sizeHint().height(), theirs->sizeHint().height());
    // Only the first column is compared, since the stretched last one takes whatever width its
    // table has left.
    QCOMPARE(ours->sectionSize(0), theirs->sectionSize(0));
    QCOMPARE(ours->sectionsClickable(), theirs->sectionsClickable());
    QCOMPARE(ours->highlightSections(), theirs->highlightSections());
    QVERIFY(ours->stretchLastSection());
}

void tst_VNByNumericalSequenceBox::startUpState()
{
    QCOMPARE(control<QLineEdit>("startingNumberTextField")->text(), "100");
    QCOMPARE(control<QSpinBox>("startingNumberStepper")->value(), 100);
    QCOMPARE(control<QLineEdit>("mathematicalOperationTextField")->text(), "0");
    QCOMPARE(control<QSpinBox>("mathematicalOperationStepper")->value(), 0);
    QVERIFY(captionsShowActive(false));
    QCOMPARE(table()->model()->rowCount(), 0);
    QVERIFY(m_panel->numericalSequenceMutableArray().isEmpty());
    for (const QString& name : switchedControls)
        QVERIFY2(!m_panel->findChild<QWidget*>(name)->isEnabled(), qPrintable(name));
    // These two are not among the switched controls because being active is not enough for them:
    // insert also depends on the number of entries and remove on a selected row.
    QVERIFY(!insertButton()->isEnabled());
    QVERIFY(!removeButton()->isEnabled());

    QStringList operations;
    auto* operationPopUp = control<QComboBox>("mathematicalOperationPopUpButton");
    for (int i = 0; i < operationPopUp->count(); ++i)
        operations << operationPopUp->itemText(i);
    QCOMPARE(operations, QStringList({"Add by", "Subtract by", "Multiply by", "Divide by"}));
    // The pop-up offers exactly the operations of the table, in its order.
    QStringList tableTitles;
    for (const vornik::sequence::OperationKind& kind : vornik::sequence::operationKinds())
        tableTitles << kind.title.toString();
    // The first comparison fixes the titles; this one ties them to the operations the evaluation
    // knows, so adding an operation to one side only makes the test fail.
    QCOMPARE(operations, tableTitles);
    auto* actionPopUp = control<QComboBox>("encryptionDecryptionNumericalSequencePopUpButton");
    QCOMPARE(actionPopUp->count(), 2);
    QCOMPARE(actionPopUp->itemText(0), "Encrypt");
    QCOMPARE(actionPopUp->itemText(1), "Decrypt");

    // The steppers reach the whole 32-bit range.
    for (const char* name : {"startingNumberStepper", "mathematicalOperationStepper"}) {
        // The limits are those of int, -2147483648 and 2147483647, the same ones the text fields
        // keep.
        QCOMPARE(control<QSpinBox>(name)->minimum(), std::numeric_limits<int>::min());
        QCOMPARE(control<QSpinBox>(name)->maximum(), std::numeric_limits<int>::max());
    }
}

// A row reads "Add by 5", not "+ 5"; a symbol from a file reads as it is.
void tst_VNByNumericalSequenceBox::tableCellsReadAsTheOperationsName()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    m_panel->replaceNumericalSequence({{"+", "5"}, {"-", "2"}, {"*", "3"}, {"/", "4"}, {"%", "7"}});
    // This is the interface a screen reader asks, so the names checked here can differ from the
    // text on display: the first row shows "+" and is read as "Add by".
    QAccessibleInterface* table =
        QAccessible::queryAccessibleInterface(m_panel->mathematicalOperationTableView());
    QVERIFY(table && table->tableInterface());
    // The last symbol belongs to none of the four operations, so it has no title and stands for
    // itself.
    const QStringList names{"Add by", "Subtract by", "Multiply by", "Divide by", "%"};
    const QStringList values{"5", "2", "3", "4", "7"};
    for (int row = 0; row < names.size(); ++row) {
        QAccessibleInterface* operation = table->tableInterface()->cellAt(row, 0);
        QAccessibleInterface* value = table->tableInterface()->cellAt(row, 1);
        QVERIFY(operation && value);
        QCOMPARE(operation->text(QAccessible::Name), names.at(row));
        QCOMPARE(value->text(QAccessible::Name), values.at(row));
    }
}

void tst_VNByNumericalSequenceBox::controlsAreNamedForAssistiveTools()
{
    for (const char* name :
         {"insertMathematicalOperationButton", "removeMathematicalOperationButton",
          "performEncryptDecryptNumericalSequenceButton", "mathematicalOperationTableView",
          "startingNumberTextField", "startingNumberStepper", "mathematicalOperationTextField",
          "mathematicalOperationStepper"})
        QVERIFY2(!control<QWidget>(name)->accessibleName().isEmpty(), name);

    // The pop-ups carry no name of their own in this test. Their name comes from a caption, which
    // must have the pop-up as its buddy and must not be empty.
    const QList<QLabel*> labels = m_panel->findChildren<QLabel*>();
    for (const char* name :
         {"mathematicalOperationPopUpButton", "encryptionDecryptionNumericalSequencePopUpButton"}) {
        auto* popUp = control<QComboBox>(name);
        const bool hasBuddy = std::any_of(labels.begin(), labels.end(), [popUp](QLabel* label) {
            return label->buddy() == popUp && !label->text().isEmpty();
        });
        QVERIFY2(hasBuddy, name);
    }
}

void tst_VNByNumericalSequenceBox::switchingOnWithEmptyList()
{
    m_panel->setEncryptionMethodByNumericalSequence();

    QVERIFY(captionsShowActive(true));
    for (const QString& name : switchedControls)
        QVERIFY2(m_panel->findChild<QWidget*>(name)->isEnabled(), qPrintable(name));
    QVERIFY(insertButton()->isEnabled());
    // There is no row to select yet, so activating the panel alone does not offer removal.
    QVERIFY(!removeButton()->isEnabled());
}

void tst_VNByNumericalSequenceBox::switchingOffAndOnKeepsEverything()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    insert("Multiply by", "3");
    insert("Subtract by", "7");
    control<QSpinBox>("startingNumberStepper")->setValue(250);
    // setText goes past the check on typed keys and leaves a text that is only partly a number.
    // The stepper takes the whole number at its beginning, -4, while the field keeps all of it.
    control<QLineEdit>("mathematicalOperationTextField")->setText("-4abc");
    selectRow(1);
    choose("mathematicalOperationPopUpButton", "Divide by");
    choose("encryptionDecryptionNumericalSequencePopUpButton", "Decrypt");
    // The list as it was before the switch; afterwards it must be the same in the panel and have
    // the same number of rows in the table.
    const NumericalSequence list = m_panel->numericalSequenceMutableArray();

    m_panel->setEncryptionMethodByPassword();
    QVERIFY(captionsShowActive(false));
    for (const QString& name : switchedControls)
        QVERIFY2(!m_panel->findChild<QWidget*>(name)->isEnabled(), qPrintable(name));
    QVERIFY(!insertButton()->isEnabled());
    QVERIFY(!removeButton()->isEnabled());

    m_panel->setEncryptionMethodByNumericalSequence();
    QCOMPARE(m_panel->numericalSequenceMutableArray(), list);
    QCOMPARE(table()->model()->rowCount(), 2);
    QCOMPARE(control<QSpinBox>("startingNumberStepper")->value(), 250);
    QCOMPARE(control<QLineEdit>("startingNumberTextField")->text(), "250");
    QCOMPARE(control<QSpinBox>("mathematicalOperationStepper")->value(), -4);
    QCOMPARE(control<QLineEdit>("mathematicalOperationTextField")->text(), "-4abc");
    // value(0) gives an invalid index with row -1 when nothing is selected, so a lost selection
    // fails the comparison instead of reading past the end.
    QCOMPARE(table()->selectionModel()->selectedRows().value(0).row(), 1);
    QCOMPARE(control<QComboBox>("mathematicalOperationPopUpButton")->currentText(), "Divide by");
    QCOMPARE(control<QComboBox>("encryptionDecryptionNumericalSequencePopUpButton")->currentText(),
             "Decrypt");
    QVERIFY(insertButton()->isEnabled());
    // Remove comes back enabled without a new click on a row, because the selection outlived the
    // inactive spell.
    QVERIFY(removeButton()->isEnabled());
}

void tst_VNByNumericalSequenceBox::insertAppendsTheValueTextAsTyped()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    insert("Add by", "05");
    QTest::mouseClick(insertButton(), Qt::LeftButton); // nothing touched: the same entry again
    insert("Divide by", "0");
    insert("Subtract by", "-"); // a minus sign on its way to a number: its value is 0

    // The list holds texts and not numbers: "05" keeps its zero and "-" stays a sign, though their
    // values are 5 and 0. Even a division by 0 is accepted here and shows up only when a password
    // is worked out.
    const NumericalSequence expected = {{"+", "05"}, {"+", "05"}, {"/", "0"}, {"-", "-"}};
    QCOMPARE(m_panel->numericalSequenceMutableArray(), expected);
    QAbstractItemModel* model = table()->model();
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->data(model->index(0, 0)).toString(), "+");
    QCOMPARE(model->data(model->index(0, 1)).toString(), "05");
    QCOMPARE(model->data(model->index(3, 1)).toString(), "-");
    QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));
    // An insertion leaves the value in the field, which is why the second click above could add
    // the same entry again.
    QCOMPARE(control<QLineEdit>("mathematicalOperationTextField")->text(), "-");
}

void tst_VNByNumericalSequenceBox::emptyValueOnlyBeeps()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    insert("Add by", "1");
    // The beeper is shared by the whole program, so the spy is attached only after the setup and
    // counts just what follows.
    QSignalSpy beeps(SystemBeep::instance(), &SystemBeep::sounded);

    control<QLineEdit>("mathematicalOperationTextField")->clear();
    QTest::mouseClick(insertButton(), Qt::LeftButton);

    QCOMPARE(beeps.size(), 1);
    QCOMPARE(m_panel->numericalSequenceMutableArray(), NumericalSequence({{"+", "1"}}));
    QCOMPARE(table()->model()->rowCount(), 1);
    // A refused value does not turn the button off: the list has room, and the next click may
    // bring a usable value.
    QVERIFY(insertButton()->isEnabled());
    QVERIFY(!removeButton()->isEnabled()); // no row selected, as before
}

void tst_VNByNumericalSequenceBox::limitOfTenKeptByTheInsertButton()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    for (int i = 1; i <= 10; ++i) {
        // Checked before each insertion, the tenth included: with nine entries there is still room
        // for one. Only the tenth entry turns the button off.
        QVERIFY2(insertButton()->isEnabled(), qPrintable(QString::number(i)));
        insert("Add by", QString::number(i));
    }
    QCOMPARE(m_panel->numericalSequenceMutableArray().size(), 10);
    QVERIFY(!insertButton()->isEnabled());

    // A disabled button takes no click.
    QTest::mouseClick(insertButton(), Qt::LeftButton);
    QCOMPARE(m_panel->numericalSequenceMutableArray().size(), 10);

    // Taking out the fifth of ten entries leaves nine, which is below the limit, so the insert
    // button comes back.
    selectRow(4);
    QTest::mouseClick(removeButton(), Qt::LeftButton);
    QCOMPARE(m_panel->numericalSequenceMutableArray().size(), 9);
    QVERIFY(insertButton()->isEnabled());
}

void tst_VNByNumericalSequenceBox::removeTakesTheSelectedRow()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    insert("Add by", "1");
    insert("Multiply by", "2");
    insert("Subtract by", "3");

    // Without a selected row the button is disabled, so the click does nothing and all three
    // entries stay.
    table()->clearSelection();
    QTest::mouseClick(removeButton(), Qt::LeftButton);
    QCOMPARE(m_panel->numericalSequenceMutableArray().size(), 3);

    selectRow(1);
    QTest::mouseClick(removeButton(), Qt::LeftButton);
    // Row 1 was "* 2". The others keep their order, and "- 3" moves up from row 2 to row 1, in the
    // list and in the table's model alike.
    QCOMPARE(m_panel->numericalSequenceMutableArray(), NumericalSequence({{"+", "1"}, {"-", "3"}}));
    QCOMPARE(table()->model()->rowCount(), 2);
    QCOMPARE(table()->model()->data(table()->model()->index(1, 1)).toString(), "3");

    for (int left = 2; left > 0; --left) {
        // Checked before a row is chosen again, so the removal itself must have left a row
        // selected.
        QVERIFY(removeButton()->isEnabled());
        selectRow(0);
        QTest::mouseClick(removeButton(), Qt::LeftButton);
    }
    QVERIFY(m_panel->numericalSequenceMutableArray().isEmpty());
    QVERIFY(!removeButton()->isEnabled());
    QVERIFY(insertButton()->isEnabled());
}

void tst_VNByNumericalSequenceBox::rowColourFollowsTheSymbol_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QColor>("hue"); // the colour whose hue the row keeps

    QTest::newRow("+ blue") << "+" << QColor::fromRgbF(0, 0, 1);
    QTest::newRow("- red") << "-" << QColor::fromRgbF(1, 0, 0);
    QTest::newRow("* green") << "*" << QColor::fromRgbF(0, 1, 0);
    QTest::newRow("/ orange") << "/" << QColor::fromRgbF(1, 0.5, 0);
    // A symbol outside the four operations is taken from a file as it stands and gets the same
    // orange hue as a division.
    QTest::newRow("x from a file, orange") << "x" << QColor::fromRgbF(1, 0.5, 0);
}

void tst_VNByNumericalSequenceBox::rowColourFollowsTheSymbol()
{
    QFETCH(QString, symbol);
    QFETCH(QColor, hue);

    // An entry under another entry, so that the row, not the first row, is coloured.
    m_panel->setEncryptionMethodByNumericalSequence();
    m_panel->replaceNumericalSequence({{"+", "1"}, {symbol, "9"}});

    // On the light palette and on a dark one: the hue stays, and the colour
    // reads on the table's base colour.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    // The list holds copies of both palettes, made before the first pass changes the panel's own.
    for (const QPalette& palette : {m_panel->palette(), dark}) {
        m_panel->setPalette(palette);
        const QColor base = table()->palette().color(QPalette::Active, QPalette::Base);
        // Makes sure the new palette has reached the table inside the panel; otherwise the
        // contrast below would be measured against the wrong background.
        QCOMPARE(base, palette.color(QPalette::Active, QPalette::Base));
        QAbstractItemModel* model = table()->model();
        QCOMPARE(model->data(model->index(1, 0)).toString(), symbol);
        const QColor first =
            model->data(model->index(1, 0), Qt::ForegroundRole).value<QBrush>().color();
        for (int column = 0; column < 2; ++column) {
            const QColor colour =
                model->data(model->index(1, column), Qt::ForegroundRole).value<QBrush>().color();
            QCOMPARE(colour, first); // one colour across the row
            // The exact colour is left open, since it may be made lighter or darker to suit the
            // background. The hue may be one degree off, which leaves room for rounding in the
            // colour channels.
            QVERIFY2(qAbs(colour.hslHue() - hue.hslHue()) <= 1,
                     qPrintable(colour.name() + " from " + hue.name()));
            // The contrast is measured against the base colour of the palette in use, so a colour
            // that reads well on the light palette can still fail on the dark one.
            const double contrast = vornik::sequence::contrastRatio(colour, base);
            QVERIFY2(
                contrast >= 4.5,
                qPrintable(
                    QStringLiteral("%1 on %2: %3").arg(colour.name(), base.name()).arg(contrast)));
        }
    }
}

void tst_VNByNumericalSequenceBox::aDisabledTableShowsItsColoursMuted()
{
    m_panel->replaceNumericalSequence({{"+", "1"}, {"-", "2"}, {"*", "3"}, {"/", "4"}});
    QAbstractItemModel* model = table()->model();
    const auto rowColour = [model](int row) {
        return model->data(model->index(row, 0), Qt::ForegroundRole).value<QBrush>().color();
    };
    // Adds up the differences in red, green and blue, each between 0 and 1. Equal colours give 0,
    // black and white give 3.
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.redF() - b.redF()) + std::abs(a.greenF() - b.greenF()) +
               std::abs(a.blueF() - b.blueF());
    };
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Disabled, QPalette::Base, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x70, 0x70, 0x70));
    for (const QPalette& palette : {m_panel->palette(), dark}) {
        m_panel->setPalette(palette);
        // Muted rows are measured against the disabled text colour of the same palette, so the aim
        // of the move differs between the two passes.
        const QColor disabledText = palette.color(QPalette::Disabled, QPalette::Text);
        m_panel->setEncryptionMethodByNumericalSequence();
        QList<QColor> active;
        for (int row = 0; row < 4; ++row)
            active << rowColour(row);
        // Inactive, the table is disabled: each row moves towards the
        // disabled text colour, less saturated, the four still apart.
        m_panel->setEncryptionMethodByPassword();
        QVERIFY(!table()->isEnabled());
        QSet<QRgb> muted;
        for (int row = 0; row < 4; ++row) {
            const QColor colour = rowColour(row);
            // The row must have come more than half of the way: if its active colour lies 1.0 from
            // the disabled text colour, the muted one has to lie less than 0.5 from it.
            QVERIFY2(distance(colour, disabledText) < distance(active[row], disabledText) / 2,
                     qPrintable(colour.name() + " from " + active[row].name()));
            QVERIFY(colour.hslSaturationF() < active[row].hslSaturationF());
            // The set keeps equal colours once, so four members at the end mean that the
            // operations can still be told apart when muted.
            muted.insert(colour.rgb());
        }
        QCOMPARE(muted.size(), 4);
        // Active again, in full.
        m_panel->setEncryptionMethodByNumericalSequence();
        // The colours must be exactly the earlier ones, so switching off and on may not fade them
        // step by step.
        for (int row = 0; row < 4; ++row)
            QCOMPARE(rowColour(row), active[row]);
    }
}

void tst_VNByNumericalSequenceBox::anInsertedRowIsScrolledIntoView()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    // Room for about two rows: most inserted rows land below the visible part.
    table()->setFixedHeight(table()->horizontalHeader()->height() +
                            table()->verticalHeader()->defaultSectionSize() * 2);
    for (int value = 1; value <= 10; ++value) {
        insert(QStringLiteral("Add by"), QString::number(value));
        // The values count from 1 and the rows from 0, so value 10 stands in row 9.
        const QModelIndex last = table()->model()->index(value - 1, 0);
        // The middle of the row decides, so a row cut off a little at the edge still counts as in
        // view. The check is repeated for a while because scrolling can follow the insertion
        // later.
        QTRY_VERIFY(table()->viewport()->rect().contains(table()->visualRect(last).center()));
    }
}

void tst_VNByNumericalSequenceBox::captionsReadOnADarkPalette()
{
    // Each caption is drawn in the palette's own text colours, which a dark
    // theme makes light; an inactive panel's captions are all gray.
    const QColor light(0xe8, 0xe8, 0xe8);
    const QColor dim(0x80, 0x80, 0x80);
    QPalette dark;
    dark.setColor(QPalette::Active, QPalette::WindowText, light);
    // The active and inactive groups get the same colour, so the result does not hang on whether
    // the window is active at that moment.
    dark.setColor(QPalette::Inactive, QPalette::WindowText, light);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, dim);
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    m_panel->setPalette(dark);
    m_panel->setEncryptionMethodByNumericalSequence();
    for (const QString& name : captions) {
        const QColor text =
            m_panel->findChild<QLabel*>(name)->palette().color(QPalette::WindowText);
        // The palette is asked for the colour of the caption's present state, which is the light
        // one while the panel is active and the dim one after the switch below.
        QCOMPARE(text, light);
        QVERIFY(vornik::sequence::contrastRatio(text, dark.color(QPalette::Window)) >= 4.5);
    }
    m_panel->setEncryptionMethodByPassword();
    for (const QString& name : captions)
        QCOMPARE(m_panel->findChild<QLabel*>(name)->palette().color(QPalette::WindowText), dim);
}

void tst_VNByNumericalSequenceBox::fieldAndStepperNeverDisagree_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");

    QTest::newRow("starting, leading zero") << "startingNumberTextField"
                                            << "0100" << 100;
    // The two ends of the range are typed in full, with every shorter number on the way, so the
    // field has to accept each step and not just the final text.
    QTest::newRow("starting, lowest") << "startingNumberTextField"
                                      << "-2147483648" << std::numeric_limits<int>::min();
    QTest::newRow("starting, highest") << "startingNumberTextField"
                                       << "2147483647" << std::numeric_limits<int>::max();
    QTest::newRow("value, negative") << "mathematicalOperationTextField"
                                     << "-7" << -7;
    // A minus sign alone is allowed because a number may follow it; until then it counts as 0.
    QTest::newRow("value, lone minus sign") << "mathematicalOperationTextField"
                                            << "-" << 0;
}

void tst_VNByNumericalSequenceBox::fieldAndStepperNeverDisagree()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, value);
    m_panel->setEncryptionMethodByNumericalSequence();
    auto* edit = m_panel->findChild<QLineEdit*>(field);
    // The stepper belonging to a field is found from the beginning of the field's name.
    auto* stepper = field.startsWith("starting")
                        ? control<QSpinBox>("startingNumberStepper")
                        : control<QSpinBox>("mathematicalOperationStepper");
    // A field that is enabled but read-only would also ignore the keys, so that is ruled out
    // first.
    QVERIFY(!edit->isReadOnly());

    // Typing: the field keeps the text, the stepper takes its integer value.
    edit->setFocus();
    edit->selectAll();
    // The whole old text is selected, so the first key replaces it and the field ends up with just
    // what was typed.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(stepper->value(), value);

    // A step from there, with the stepper's arrow or with Down in the field,
    // writes the stepper's number into the field.
    if (value < std::numeric_limits<int>::max()) {
        // One step up and one down lead back to the same value but not to the same text: "0100"
        // becomes "101" and then "100". The highest value has no step up, so that row skips this
        // part and keeps its typed text.
        stepper->stepUp();
        QCOMPARE(edit->text(), QString::number(value + 1));
        QTest::keyClick(edit, Qt::Key_Down);
    }
    QCOMPARE(stepper->value(), value);
    if (value < std::numeric_limits<int>::max())
        QCOMPARE(edit->text(), QString::number(value));
}

void tst_VNByNumericalSequenceBox::fieldsTakeOnlyWholeNumbers_data()
{
    // The same input is typed and pasted, and the results can differ: typing drops single keys and
    // keeps the rest, while a paste is judged as a whole.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typedKeeps"); // what the field holds after typing
    QTest::addColumn<bool>("typingRefused");
    QTest::addColumn<bool>("pasteTaken"); // a paste is taken whole or not at all

    QTest::newRow("letters") << "abc"
                             << "" << true << false;
    // Only the point is refused. The 5 after it is taken again, so the keys that are left make
    // 125.
    QTest::newRow("decimal point") << "12.5"
                                   << "125" << true << false;
    // Nine nines are within the range, but a tenth would make 9999999999 and pass 2147483647, so
    // every key from there on is dropped.
    QTest::newRow("eleven digits") << "99999999999"
                                   << "999999999" << true << false;
    QTest::newRow("lowest") << "-2147483648"
                            << "-2147483648" << false << true;
    QTest::newRow("highest") << "2147483647"
                             << "2147483647" << false << true;
    // The first nine digits give 214748364. An 8 after them would be one too many for the range,
    // although a 7 would fit.
    QTest::newRow("one above the highest") << "2147483648"
                                           << "214748364" << true << false;
    QTest::newRow("one below the lowest") << "-2147483649"
                                          << "-214748364" << true << false;
    // What counts is the value and not the length: leading zeros make the text longer than any
    // number in the range without taking it out of the range.
    QTest::newRow("leading zeros within range") << "00000000002147483647"
                                                << "00000000002147483647" << false << true;
    QTest::newRow("plus sign") << "+5"
                               << "5" << true << false;
    QTest::newRow("inner space") << "1 2"
                                 << "12" << true << false;
    // Pasting an empty text over the selected number deletes it, so the paste counts as taken and
    // leaves an empty field with the value 0.
    QTest::newRow("empty") << ""
                           << "" << false << true;
}

void tst_VNByNumericalSequenceBox::fieldsTakeOnlyWholeNumbers()
{
    QFETCH(QString, input);
    QFETCH(QString, typedKeeps);
    QFETCH(bool, typingRefused);
    QFETCH(bool, pasteTaken);
    m_panel->setEncryptionMethodByNumericalSequence();
    const QString refusal = QStringLiteral("Only whole numbers from -2147483648 to 2147483647");

    const QList<std::pair<const char*, const char*>> pairs = {
        {"startingNumberTextField", "startingNumberStepper"},
        {"mathematicalOperationTextField", "mathematicalOperationStepper"}};
    for (const auto& [fieldName, stepperName] : pairs) {
        auto* edit = control<QLineEdit>(fieldName);
        auto* stepper = control<QSpinBox>(stepperName);

        // Typed: each refused key is left out and said in the status bar.
        edit->setFocus();
        edit->clear();
        // The line is emptied first, so a refusal seen afterwards comes from this input and an
        // accepted one can be seen to say nothing.
        m_statusBar->clearMessage();
        QTest::keyClicks(edit, input);
        QCOMPARE(edit->text(), typedKeeps);
        // toInt gives 0 for a text that is no number, which is also what the stepper must show for
        // an empty field.
        QCOMPARE(stepper->value(), typedKeeps.toInt());
        QCOMPARE(m_statusBar->currentMessage(), typingRefused ? refusal : QString());

        // Pasted over a number the field holds: what it cannot hold leaves
        // the number as it was.
        edit->setText(QStringLiteral("17"));
        // All of the old number is selected, so a paste that is taken replaces it. If part of a
        // refused paste got in, the 17 would be damaged or gone.
        edit->selectAll();
        m_statusBar->clearMessage();
        QGuiApplication::clipboard()->setText(input);
        // Uses the platform's own key combination for pasting, so the text takes the same way into
        // the field as a user's.
        QTest::keySequence(edit, QKeySequence::Paste);
        QCOMPARE(edit->text(), pasteTaken ? input : QStringLiteral("17"));
        QCOMPARE(stepper->value(), pasteTaken ? input.toInt() : 17);
        QCOMPARE(m_statusBar->currentMessage(), pasteTaken ? QString() : refusal);
    }
}

void tst_VNByNumericalSequenceBox::aFileValueTheFieldsRefuseStillReads()
{
    // A file's values that no key could type still read as before: the
    // starting number by its integer value, the list's entries as written.
    const QString path =
        fileWith("odd.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Vornik>"
                            "<StartingNumber>12abc</StartingNumber><NumericalMathematicalSequence>"
                            "<Item00><Operation>+</Operation><Value>99999999999</Value></Item00>"
                            "</NumericalMathematicalSequence></Vornik>");
    QVERIFY(m_panel->loadXMLData(path));
    // The text "12abc" counts only up to its first letter, and the field shows the number 12 and
    // not the file's text. The list value lies outside the 32-bit range and is still kept as
    // written.
    QCOMPARE(control<QLineEdit>("startingNumberTextField")->text(), "12");
    QCOMPARE(control<QSpinBox>("startingNumberStepper")->value(), 12);
    QCOMPARE(m_panel->numericalSequenceMutableArray(), NumericalSequence({{"+", "99999999999"}}));
}

// The note under the table follows the list as it is built, read and
// emptied: the count of passwords, the entry that makes the starting number
// irrelevant, and the division that leaves none; screen readers hear it as
// shown.
void tst_VNByNumericalSequenceBox::theNoteSaysHowManyPasswordsTheStartsGive()
{
    // The note writes its count with the separators of the default locale, so that is fixed here
    // to get the commas the expected texts have.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The guard also runs when a failed check leaves the function early, so the next tests do not
    // inherit this locale.
    const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    auto* note = m_panel->passwordVarietyLabel();
    // Asks anew at each call, so it gives the name a screen reader would hear at that moment.
    const auto heard = [note] {
        return QAccessible::queryAccessibleInterface(note)->text(QAccessible::Name);
    };
    m_panel->setEncryptionMethodByNumericalSequence();
    QCOMPARE(note->text(), QString());
    // With an empty list there is nothing to say, and the note is hidden instead of leaving an
    // empty line.
    QVERIFY(!note->isVisible());

    insert("Add by", "5");
    // There are 2 to the power of 32 starting numbers, and adding 5 leaves different ones
    // different, so the count is the full 4,294,967,296.
    QCOMPARE(note->text(), QStringLiteral("At most 4,294,967,296 different passwords."));
    insert("Divide by", "1000");
    // Division by 1000 drops the remainder, so many starting numbers share a result. The quotients
    // run from -2147483 to 2147483, which makes 2 * 2147483 + 1 = 4,294,967.
    QCOMPARE(note->text(), QStringLiteral("At most 4,294,967 different passwords."));
    QCOMPARE(heard(), note->text());
    QVERIFY(note->isVisible());

    insert("Multiply by", "0");
    // Anything times 0 is 0, so the starting number no longer counts. The entry is named by its
    // place counted from 1, with its symbol and value.
    QCOMPARE(note->text(), QStringLiteral("Entry 3 (* 0) makes the starting number irrelevant."));
    QCOMPARE(heard(), note->text());
    QCOMPARE(note->toolTip(),
             QStringLiteral("From this entry on, every starting number gives the same password."));
    insert("Add by", "2");
    // The new entry turns 0 into 2 for every starting number alike, so the note goes on naming the
    // entry that caused it.
    QCOMPARE(note->text(), QStringLiteral("Entry 3 (* 0) makes the starting number irrelevant."));

    // Removing the "* 0" gives the starting number its say again.
    selectRow(2);
    QTest::mouseClick(removeButton(), Qt::LeftButton);
    // What is left is "+ 5", "/ 1000" and "+ 2". The last addition merges no results, so the count
    // is the one shown before the multiplication.
    QCOMPARE(note->text(), QStringLiteral("At most 4,294,967 different passwords."));

    m_panel->replaceNumericalSequence({{"+", "1"}, {"/", "0"}});
    // A division by zero gives no password at all, so the note names that entry and gives no
    // count.
    QCOMPARE(note->text(), QStringLiteral("Entry 2 (/ 0) divides by zero, which has no result."));
    m_panel->replaceNumericalSequence({});
    QCOMPARE(note->text(), QString());
    QVERIFY(!note->isVisible());
}

void tst_VNByNumericalSequenceBox::removeNeedsASelectedRowAndDeleteRemovesIt()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    insert("Add by", "1");
    insert("Multiply by", "2");
    insert("Subtract by", "3");
    // Inserting does not select the new row, so three entries alone offer nothing to remove.
    QVERIFY(!removeButton()->isEnabled());

    selectRow(0);
    QVERIFY(removeButton()->isEnabled());
    table()->setFocus();
    // The Delete key is meant for the table, so the table must hold the focus before the key is
    // sent.
    QTRY_VERIFY(table()->hasFocus());
    QTest::keyClick(table(), Qt::Key_Delete);
    QCOMPARE(m_panel->numericalSequenceMutableArray(), NumericalSequence({{"*", "2"}, {"-", "3"}}));
    // The next row is selected, so Delete goes on down the list.
    QVERIFY(removeButton()->isEnabled());
    QTest::keyClick(table(), Qt::Key_Delete);
    QCOMPARE(m_panel->numericalSequenceMutableArray(), NumericalSequence({{"-", "3"}}));

    table()->clearSelection();
    QVERIFY(!removeButton()->isEnabled());
    // With nothing selected the key does nothing; it does not fall back on the first or last row.
    QTest::keyClick(table(), Qt::Key_Delete);
    QCOMPARE(m_panel->numericalSequenceMutableArray().size(), 1);

    // An inactive panel offers no removal, whatever is selected.
    selectRow(0);
    // The row was selected while the panel was active. Switching the method must take away both
    // ways of removing it, the button and the key.
    m_panel->setEncryptionMethodByPassword();
    QVERIFY(!removeButton()->isEnabled());
    QTest::keyClick(table(), Qt::Key_Delete);
    QCOMPARE(m_panel->numericalSequenceMutableArray().size(), 1);
}

void tst_VNByNumericalSequenceBox::returnInTheValueFieldInserts()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    choose("mathematicalOperationPopUpButton", "Subtract by");
    auto* field = control<QLineEdit>("mathematicalOperationTextField");
    field->setFocus();
    // The field starts with a 0. It is selected so that the 8 replaces it and does not make "08".
    field->selectAll();
    QTest::keyClicks(field, "8");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_panel->numericalSequenceMutableArray(), NumericalSequence({{"-", "8"}}));

    // An empty field, and a lone minus sign, go the way of the Insert button:
    // a beep for the empty value, an entry for the sign.
    QSignalSpy beeps(SystemBeep::instance(), &SystemBeep::sounded);
    field->clear();
    QTest::keyClick(field, Qt::Key_Return);
    // The spy was attached after the first insertion, so the one beep belongs to the empty field,
    // and the list has not grown.
    QCOMPARE(beeps.size(), 1);
    QTest::keyClicks(field, "-");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_panel->numericalSequenceMutableArray(), NumericalSequence({{"-", "8"}, {"-", "-"}}));

    // Not past the limit of ten.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(field, Qt::Key_Return);
    // Two entries were there, so eight of the twelve key presses fill the list and the last four
    // add nothing. The Return key must keep the limit itself, since the disabled button does not
    // stop it.
    QCOMPARE(m_panel->numericalSequenceMutableArray().size(), 10);
}

void tst_VNByNumericalSequenceBox::performChecksInOrder_data()
{
    // Together the rows fix the order of the checks: first an empty list, then an empty text, then
    // whether the text suits the action, and only after that whether the sequence gives a
    // password.
    QTest::addColumn<NumericalSequence>("list");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("action");
    QTest::addColumn<SheetTag>("sheet");

    const NumericalSequence one = {{"+", "5"}};
    QTest::newRow("empty list beats empty text") << NumericalSequence{} << ""
                                                 << "Encrypt" << SheetTag::EmptyNumericalSequence;
    QTest::newRow("empty list, decrypt") << NumericalSequence{} << "Salted"
                                         << "Decrypt" << SheetTag::EmptyNumericalSequence;
    QTest::newRow("empty source") << one << ""
                                  << "Decrypt" << SheetTag::EmptySourceText;
    QTest::newRow("encrypt an encrypted text")
        << one << encryptedText << "Encrypt" << SheetTag::AlreadyEncrypted;
    // Beginning with "Salted" does not make a text encrypted.
    QTest::newRow("decrypt Salted and words") << one << "Salted text"
                                              << "Decrypt" << SheetTag::NotEncrypted;
    QTest::newRow("decrypt a plain text") << one << "hello"
                                          << "Decrypt" << SheetTag::NotEncrypted;
    // One character short of the word "Salted", so a comparison that reads a fixed number of
    // characters has to cope with a shorter text.
    QTest::newRow("decrypt five characters") << one << "Salte"
                                             << "Decrypt" << SheetTag::NotEncrypted;
    QTest::newRow("prefix is case-sensitive") << one << "salted text"
                                              << "Decrypt" << SheetTag::NotEncrypted;
    QTest::newRow("openssl -a prefix cut short") << one << "U2FsdGVkX"
                                                 << "Decrypt" << SheetTag::NotEncrypted;
    // Both the text and the sequence are unusable here, and the sheet about the text has to win.
    QTest::newRow("sheet before a division by zero") << NumericalSequence{{"/", "0"}} << "hello"
                                                     << "Decrypt" << SheetTag::NotEncrypted;
}

void tst_VNByNumericalSequenceBox::performChecksInOrder()
{
    QFETCH(NumericalSequence, list);
    QFETCH(QString, source);
    QFETCH(QString, action);
    QFETCH(SheetTag, sheet);

    m_panel->setEncryptionMethodByNumericalSequence();
    // The list is set directly because a row may call for an empty one.
    m_panel->replaceNumericalSequence(list);
    m_source->setPlainText(source);
    m_destination->setPlainText("untouched");
    // An earlier run's line does not stay to read as this one's outcome.
    m_statusBar->showMessage("Encrypted 3 characters");

    perform(action);

    // Exactly one sheet may be open, so a check that lets the next ones run after it has failed is
    // caught too.
    QCOMPARE(visibleSheets(), QStringList{QString::number(int(sheet))});
    QCOMPARE(m_destination->toPlainText(), "untouched");
    QCOMPARE(m_source->toPlainText(), source);
    // The expected beginning is built from the action: "Encrypt" gives "Nothing was encrypted: "
    // and "Decrypt" gives "Nothing was decrypted: ".
    QVERIFY2(m_statusBar->currentMessage().startsWith("Nothing was " + action.toLower() + "ed: "),
             qPrintable(m_statusBar->currentMessage()));
}

void tst_VNByNumericalSequenceBox::divisionWithoutQuotientNamesTheEntry()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    insert("Add by", "5");
    insert("Divide by", "0"); // the field's default value, accepted as an entry
    m_source->setPlainText("hello");
    m_destination->setPlainText("untouched");
    // A line as an earlier success would leave it; it has to give way to the message about this
    // failure.
    m_statusBar->showMessage("Encrypted 3 characters");

    perform("Encrypt");

    // The text and the list pass the earlier checks, so the request gets as far as the
    // calculation: 100 + 5 is 105, and 105 / 0 has no result.
    QCOMPARE(visibleSheets(), QStringList{QString::number(int(SheetTag::Failure))});
    QCOMPARE(m_statusBar->currentMessage(),
             "Nothing was encrypted: the numerical sequence gives no password");
    // The sheet names the entry by its place, symbol and value.
    QVERIFY2(failureReason().contains("Entry 2 (/ 0)"), qPrintable(failureReason()));
    QCOMPARE(failureHeadline(), QStringLiteral("The numerical sequence gives no password."));
    QCOMPARE(m_destination->toPlainText(), "untouched");
    QCOMPARE(m_source->toPlainText(), "hello");
}

void tst_VNByNumericalSequenceBox::encryptsAndDecryptsWithTheSequencePassword()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    insert("Add by", "5"); // 100 + 5: the password is "105"
    // Letters of three scripts go through the tool and back, so a wrong text encoding on the way
    // would show.
    const QString plain = QStringLiteral("Hi, Привет 日本");
    m_source->setPlainText(plain);
    m_destination->setPlainText("old text");

    perform("Encrypt");
    QCOMPARE(visibleSheets(), QStringList());
    const QString encrypted = m_destination->toPlainText();
    // Only the beginning of the encrypted text is looked at; whether the rest is right is shown by
    // decrypting it.
    QVERIFY2(encrypted.startsWith("Salted"), qPrintable(encrypted));
    QCOMPARE(m_source->toPlainText(), plain);

    // Any pipeline given "105" reads it: the password is the sequence's value.
    const vornik::cipher::PipelineResult check = decryptedApart(encrypted, "105");
    QVERIFY2(check.hasResult(), qPrintable(check.failureMessage()));
    // The password "105" is written out here and not taken from the panel, so a mistake in the
    // panel's calculation cannot cancel itself out between encrypting and decrypting.
    QCOMPARE(*check.text, plain);

    // And the panel decrypts its own result.
    m_source->setPlainText(encrypted);
    // A text is put back in the destination so that the decrypted one must replace it.
    m_destination->setPlainText("old text");
    perform("Decrypt");
    QCOMPARE(visibleSheets(), QStringList());
    QCOMPARE(m_destination->toPlainText(), plain);
}

void tst_VNByNumericalSequenceBox::theTypedStartingNumberIsTheOneUsed()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    insert("Multiply by", "2");
    auto* field = control<QLineEdit>("startingNumberTextField");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "021"); // 21 times 2: the password is "42"
    m_source->setPlainText("a text for 42");

    perform("Encrypt");
    QCOMPARE(visibleSheets(), QStringList());
    const QString encrypted = m_destination->toPlainText();
    QVERIFY(encrypted.startsWith("Salted"));
    // The number is used as 21, yet the field still shows the text with its leading zero after the
    // run.
    QCOMPARE(field->text(), "021");

    const vornik::cipher::PipelineResult check = decryptedApart(encrypted, "42");
    QVERIFY2(check.hasResult(), qPrintable(check.failureMessage()));
    QCOMPARE(*check.text, "a text for 42");
}

void tst_VNByNumericalSequenceBox::failedRunKeepsTheDestination()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    insert("Add by", "5");
    m_source->setPlainText("secret");
    perform("Encrypt");
    const QString encrypted = m_destination->toPlainText();
    QVERIFY(encrypted.startsWith("Salted"));

    // Another sequence gives another password, which the tool refuses.
    insert("Add by", "1");
    // The text was encrypted with the password 105. With the added entry the list gives 100 + 5 +
    // 1 = 106, so this decryption uses the wrong one.
    m_source->setPlainText(encrypted);
    m_destination->setPlainText("untouched");
    perform("Decrypt");

    QCOMPARE(visibleSheets(), QStringList{QString::number(int(SheetTag::Failure))});
    QVERIFY(!failureReason().isEmpty());
    QCOMPARE(failureHeadline(), QStringLiteral("The text could not be decrypted."));
    // The destination is written only when a run succeeds, so the earlier text survives the
    // failure.
    QCOMPARE(m_destination->toPlainText(), "untouched");
    QCOMPARE(m_source->toPlainText(), encrypted);
}

namespace {

// Builds a sequence file with the given starting text and number of entries, none of them when
// items is 0. Entry i multiplies by i + 2, so the entries differ and a lost or moved one can be
// noticed.
QByteArray sequenceFile(const QByteArray& start, int items)
{
    QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Vornik><StartingNumber>" +
                          start + "</StartingNumber><NumericalMathematicalSequence>";
    for (int i = 0; i < items; ++i) {
        // The number is padded to two digits, which gives Item00, Item01 and so on up to Item11
        // for twelve entries.
        const QByteArray name = QStringLiteral("Item%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        document += '<' + name + "><Operation>*</Operation><Value>" + QByteArray::number(i + 2) +
                    "</Value></" + name + '>';
    }
    return document + "</NumericalMathematicalSequence></Vornik>";
}

} // namespace

void tst_VNByNumericalSequenceBox::readingReplacesListAndNumbers_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("entriesBefore");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("insertAfter");
    QTest::addColumn<bool>("removeAfter");

    // The insert button keeps its state; remove is disabled, since no row
    // of the new list is selected (and an inactive panel offers none).
    QTest::newRow("inactive panel, twelve items") << false << 2 << 12 << false << false;
    // Ten entries made by hand would turn the insert button off. Reading the same number from a
    // file leaves the button in the state it had.
    QTest::newRow("active panel, ten items: insert stays enabled")
        << true << 2 << 10 << true << false;
    QTest::newRow("active panel, no items") << true << 2 << 0 << true << false;
    // The smallest case: nothing to replace and nothing to read, and the call must still succeed.
    QTest::newRow("active panel, empty list, no items") << true << 0 << 0 << true << false;
}

void tst_VNByNumericalSequenceBox::readingReplacesListAndNumbers()
{
    QFETCH(bool, active);
    QFETCH(int, entriesBefore);
    QFETCH(int, items);
    QFETCH(bool, insertAfter);
    QFETCH(bool, removeAfter);

    m_panel->setEncryptionMethodByNumericalSequence();
    for (int i = 0; i < entriesBefore; ++i)
        insert("Add by", "1");
    // A row is selected before the file is read, so a selection wrongly kept for the new list
    // would leave the remove button on.
    if (entriesBefore > 0)
        selectRow(0);
    // Comes after the insertions and the selection, which need an active panel; from here on the
    // row decides whether the file is read into an active one.
    m_panel->setActive(active);
    // Reading must put this field back to 0 too, although the file holds nothing for it.
    control<QLineEdit>("mathematicalOperationTextField")->setText("typed");
    const QString path = fileWith("sequence.xml", sequenceFile("0100", items));

    // The expected message has to be announced before the call that logs it. The test fails if the
    // message does not come, so the logged number of entries is checked as well.
    QTest::ignoreMessage(
        QtInfoMsg,
        qPrintable(QStringLiteral("Sequence list after reading a file; number of entries: %1")
                       .arg(items)));
    QVERIFY(m_panel->loadXMLData(path));

    QCOMPARE(m_panel->numericalSequenceMutableArray().size(), items);
    QCOMPARE(table()->model()->rowCount(), items);
    // An empty list has no last entry to ask for. With twelve entries the last one is "* 13".
    if (items > 0)
        QCOMPARE(m_panel->numericalSequenceMutableArray().last(),
                 (MathematicalOperation{"*", QString::number(items + 1)}));
    // The file says "0100"; the field shows the number read from it and not the text.
    QCOMPARE(control<QLineEdit>("startingNumberTextField")->text(), "100");
    QCOMPARE(control<QSpinBox>("startingNumberStepper")->value(), 100);
    QCOMPARE(control<QLineEdit>("mathematicalOperationTextField")->text(), "0");
    QCOMPARE(control<QSpinBox>("mathematicalOperationStepper")->value(), 0);
    QCOMPARE(insertButton()->isEnabled(), insertAfter);
    QCOMPARE(removeButton()->isEnabled(), removeAfter);
    for (const QString& name : switchedControls)
        QCOMPARE(m_panel->findChild<QWidget*>(name)->isEnabled(), active);
    QVERIFY(visibleSheets().isEmpty());
}

void tst_VNByNumericalSequenceBox::unusableFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    QTest::newRow("malformed") << QByteArray("<Vornik><StartingNumber>5</Vornik>")
                               << QStringLiteral("line 1, column");
    // Names in XML are case-sensitive, so a root called "vornik" is another element and the file
    // is not a sequence file.
    QTest::newRow("root differs in case")
        << QByteArray("<vornik><StartingNumber>5</StartingNumber></vornik>")
        << QStringLiteral("not a sequence file");
    // The entries are counted from Item00, so a list that begins with Item01 lacks its first one,
    // and the reason must name it.
    QTest::newRow("missing item")
        << QByteArray("<Vornik><NumericalMathematicalSequence><Item01><Operation>+</Operation>"
                      "<Value>1</Value></Item01></NumericalMathematicalSequence></Vornik>")
        << QStringLiteral("Item00");
    QTest::newRow("DTD") << QByteArray("<!DOCTYPE Vornik><Vornik/>")
                         << QStringLiteral("document type");
    // Blanks after the root element are allowed in XML, so the document itself is fine. The
    // mebibyte of padding alone takes it over the size limit.
    QTest::newRow("oversized") << sequenceFile("1", 1) + QByteArray(1024 * 1024, ' ')
                               << QStringLiteral("too large");
}

void tst_VNByNumericalSequenceBox::unusableFileChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    m_panel->setEncryptionMethodByNumericalSequence();
    insert("Subtract by", "3");
    selectRow(0);
    // Every part of the panel gets a value of its own, different from the starting state, so a
    // reset to the defaults cannot pass for no change.
    control<QSpinBox>("startingNumberStepper")->setValue(42);
    control<QLineEdit>("mathematicalOperationTextField")->setText("typed");
    const NumericalSequence before = m_panel->numericalSequenceMutableArray();
    const QString path = fileWith("unusable.xml", content);

    // The list is logged after every read, also one that changed nothing.
    QTest::ignoreMessage(QtInfoMsg, "Sequence list after reading a file; number of entries: 1");
    QVERIFY(!m_panel->loadXMLData(path));

    QCOMPARE(visibleSheets(), QStringList{QString::number(int(SheetTag::Failure))});
    // The reason has to say both what is wrong and which file it is about, so the two are looked
    // for separately.
    QVERIFY2(failureReason().contains(reason), qPrintable(failureReason()));
    QVERIFY2(failureReason().contains("unusable.xml"), qPrintable(failureReason()));
    QCOMPARE(failureHeadline(), QStringLiteral("The sequence file could not be read."));
    QCOMPARE(m_panel->numericalSequenceMutableArray(), before);
    QCOMPARE(control<QLineEdit>("startingNumberTextField")->text(), "42");
    QCOMPARE(control<QSpinBox>("startingNumberStepper")->value(), 42);
    QCOMPARE(control<QLineEdit>("mathematicalOperationTextField")->text(), "typed");
    QVERIFY(insertButton()->isEnabled());
    // The selection has to stay too, which would be lost if the list were replaced by an equal
    // copy of itself.
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 1);
    QVERIFY(removeButton()->isEnabled());
}

void tst_VNByNumericalSequenceBox::unreadableFileOnlyBeeps()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    insert("Add by", "1");
    QSignalSpy beeps(SystemBeep::instance(), &SystemBeep::sounded);
    m_folder = std::make_unique<QTemporaryDir>();

    // The folder is new and empty, so the file does not exist. That is answered with a beep and a
    // false, not with a sheet as for a file whose content is unusable.
    QVERIFY(!m_panel->loadXMLData(m_folder->filePath("missing.xml")));

    QCOMPARE(beeps.size(), 1);
    QVERIFY(visibleSheets().isEmpty());
    QCOMPARE(m_panel->numericalSequenceMutableArray(),
             (NumericalSequence{MathematicalOperation{"+", "1"}}));
}

void tst_VNByNumericalSequenceBox::writtenSequenceReadsBackToTheSamePassword()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    control<QSpinBox>("startingNumberStepper")->setValue(-4711);
    auto* field = control<QLineEdit>("mathematicalOperationTextField");
    // Texts that are hard on a file format: characters with a meaning in XML, a letter outside
    // ASCII and nothing but blanks. They are set directly because the field would refuse them as
    // keys.
    for (const char* value : {"12abc", "a<b & c>d", "café", "  ", "-3"}) {
        field->setText(QString::fromUtf8(value));
        QTest::mouseClick(insertButton(), Qt::LeftButton);
    }
    const NumericalSequence written = m_panel->numericalSequenceMutableArray();
    // None of the values is empty, so each click must have added an entry; a value of blanks
    // counts as one.
    QCOMPARE(written.size(), 5);
    // Works the password out from what the panel holds at the time of the call, so the same
    // function serves before saving and after reading.
    const auto password = [this] {
        return vornik::sequence::sequencePassword(
                   control<QSpinBox>("startingNumberStepper")->value(),
                   m_panel->numericalSequenceMutableArray())
            .password;
    };
    const std::optional<QString> before = password();
    // The pop-up stands on its first operation, an addition, so no division can leave the sequence
    // without a password.
    QVERIFY(before);

    m_folder = std::make_unique<QTemporaryDir>();
    const QString path = m_folder->filePath("sequence.xml");
    QVERIFY(m_panel->saveXMLData(path));
    QVERIFY(m_panel->savePlainTextData(m_folder->filePath("sequence.txt")));
    QVERIFY(visibleSheets().isEmpty());

    // Puts the panel back to its empty starting state, so whatever is compared afterwards must
    // have come from the file.
    m_panel->awakeFromNib();
    QVERIFY(m_panel->numericalSequenceMutableArray().isEmpty());
    QVERIFY(m_panel->loadXMLData(path));
    QCOMPARE(m_panel->numericalSequenceMutableArray(), written);
    QCOMPARE(control<QLineEdit>("startingNumberTextField")->text(), "-4711");
    // The same list and starting number must lead to the same password, or a text encrypted before
    // saving could not be read after loading.
    QCOMPARE(password(), before);
}

void tst_VNByNumericalSequenceBox::failedWriteNamesTheReason()
{
    m_panel->setEncryptionMethodByNumericalSequence();
    // Set directly, since the field takes no letters as keys. The plain text file cannot hold this
    // one, although the test before this wrote an "é" to such a file.
    control<QLineEdit>("mathematicalOperationTextField")->setText("5Ж");
    QTest::mouseClick(insertButton(), Qt::LeftButton);
    m_folder = std::make_unique<QTemporaryDir>();

    const QString plainText = m_folder->filePath("sequence.txt");
    QVERIFY(!m_panel->savePlainTextData(plainText));
    // A failed save must not leave an empty or half-written file behind.
    QVERIFY(!QFile::exists(plainText));
    QCOMPARE(visibleSheets(), QStringList{QString::number(int(SheetTag::Failure))});
    // The reason names the letter by its code point, which is U+0416 for "Ж".
    QVERIFY2(failureReason().contains("U+0416"), qPrintable(failureReason()));
    QCOMPARE(failureHeadline(), QStringLiteral("The sequence file could not be written."));
    // Closed so that a visible sheet further down can only come from the second failure.
    m_sheets->sheet(SheetTag::Failure)->close();

    // The XML file takes the letter, but not a folder that is not there.
    QVERIFY(m_panel->saveXMLData(m_folder->filePath("sequence.xml")));
    // The folder "none" was never made, and saving does not create it.
    QVERIFY(!m_panel->saveXMLData(m_folder->filePath("none/sequence.xml")));
    QCOMPARE(visibleSheets(), QStringList{QString::number(int(SheetTag::Failure))});
    QVERIFY2(failureReason().contains("sequence.xml"), qPrintable(failureReason()));
}

QTEST_MAIN(tst_VNByNumericalSequenceBox)
#include "tst_sequence_panel.moc"
