#include "panels/VNByNumericalSequenceBox.h"

#include "panels/FieldStepperPairing.h"
#include "panels/MessageSheets.h"
#include "panels/PanelRules.h"
#include "panels/PasswordCipher.h"
#include "panels/RunFeedback.h"
#include "panels/RunSession.h"
#include "panels/ShownName.h"
#include "panels/SystemBeep.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "sequence/Evaluation.h"
#include "sequence/MathematicalOperationTableModel.h"
#include "sequence/OperationSymbols.h"
#include "sequence/PasswordVariety.h"
#include "sequence/SequenceFileWriter.h"
#include "sequence/SequenceLog.h"
#include "sequence/XmlSequenceReader.h"
#include "ui_VNByNumericalSequenceBox.h"

#include <limits>
#include <QAbstractButton>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStyleOptionHeader>

namespace vornik::panels {

namespace {

// The list's heading, measured in its own font. A plain QHeaderView sizes
// each section in the bold face of its font (the face a highlighted section
// is drawn in), which loads a second font at start only to measure a
// heading whose text is drawn in the regular face until a row is chosen.
// Here the sections' widths do not come from their text (they are the
// default width, the last stretched to the list's width); only the
// heading's height does, and a family's bold face is as tall as its
// regular one.
class RegularFaceHeader : public QHeaderView
{
public:
    explicit RegularFaceHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // As a table view sets up its own heading.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        ensurePolished();
        const QVariant sizeHint =
            model()->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
        if (sizeHint.isValid())
            return sizeHint.toSize();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        option.fontMetrics = fontMetrics();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};

} // namespace

VNByNumericalSequenceBox::VNByNumericalSequenceBox(QWidget* parent)
    : MethodPanel(EncryptionMethod::ByNumericalSequence, parent),
      m_ui(std::make_unique<Ui::VNByNumericalSequenceBox>())
{
    m_ui->setupUi(this);
    setOperationChoices(m_ui->encryptionDecryptionNumericalSequencePopUpButton);
    // Each operation's item carries its symbol; the title is only shown.
    const auto kinds = sequence::operationKinds();
    Q_ASSERT(m_ui->mathematicalOperationPopUpButton->count() == int(kinds.size()));
    for (int index = 0; index < int(kinds.size()); ++index)
        m_ui->mathematicalOperationPopUpButton->setItemData(index, kinds[index].symbol.toString());

    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    m_ui->startingNumberStepper->setRange(lowest, highest);
    m_ui->mathematicalOperationStepper->setRange(lowest, highest);

    m_tableModel = new sequence::MathematicalOperationTableModel(this);
    // The table's operations read as the pop-up names them.
    QHash<QString, QString> operationNames;
    for (int index = 0; index < m_ui->mathematicalOperationPopUpButton->count(); ++index)
        operationNames.insert(m_ui->mathematicalOperationPopUpButton->itemData(index).toString(),
                              m_ui->mathematicalOperationPopUpButton->itemText(index));
    m_tableModel->setOperationNames(operationNames);
    // Named by what they show, as every button of the window is.
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(m_ui->insertMathematicalOperationButton),
          static_cast<QAbstractButton*>(m_ui->removeMathematicalOperationButton),
          static_cast<QAbstractButton*>(m_ui->performEncryptDecryptNumericalSequenceButton)})
        nameAsShown(button);
    // The note under the table follows every change of the list. Hidden
    // while the list is empty, it keeps its room, so that the panel does not
    // jump at the first insert.
    QSizePolicy keepsRoom = m_ui->passwordVarietyLabel->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    m_ui->passwordVarietyLabel->setSizePolicy(keepsRoom);
    m_ui->passwordVarietyLabel->setMinimumHeight(
        m_ui->passwordVarietyLabel->fontMetrics().height());
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_tableModel, signal, this, &VNByNumericalSequenceBox::showPasswordVariety);
    connect(m_tableModel, &QAbstractItemModel::modelReset, this,
            &VNByNumericalSequenceBox::showPasswordVariety);
    connect(m_tableModel, &QAbstractItemModel::dataChanged, this,
            &VNByNumericalSequenceBox::showPasswordVariety);
    m_ui->mathematicalOperationTableView->setHorizontalHeader(
        new RegularFaceHeader(m_ui->mathematicalOperationTableView));
    m_ui->mathematicalOperationTableView->setModel(m_tableModel);
    m_ui->mathematicalOperationTableView->horizontalHeader()->setStretchLastSection(true);
    m_ui->mathematicalOperationTableView->verticalHeader()->setVisible(false);
    keepTableShort();
    followBaseColour();
    m_ui->mathematicalOperationTableView->installEventFilter(this);

    // Each number is one control: the field, with its stepper's arrows.
    // A refused key or paste is said in the status bar.
    for (auto* pairing :
         {new FieldStepperPairing(m_ui->startingNumberTextField, m_ui->startingNumberStepper, this),
          new FieldStepperPairing(m_ui->mathematicalOperationTextField,
                                  m_ui->mathematicalOperationStepper, this)}) {
        connect(pairing, &FieldStepperPairing::refused, this, [this] {
            if (wiring().session)
                wiring().session->showStatus(FieldStepperPairing::refusal());
        });
    }

    connect(m_ui->startingNumberStepper, &QSpinBox::valueChanged, this,
            &VNByNumericalSequenceBox::incrementDecrementStartingNumber);
    connect(m_ui->mathematicalOperationStepper, &QSpinBox::valueChanged, this,
            &VNByNumericalSequenceBox::incrementDecrementMathematicalOperationNumber);
    connect(m_ui->insertMathematicalOperationButton, &QPushButton::clicked, this,
            &VNByNumericalSequenceBox::insertMathematicalOperationClicked);
    connect(m_ui->removeMathematicalOperationButton, &QPushButton::clicked, this,
            &VNByNumericalSequenceBox::removeMathematicalOperationClicked);
    connect(m_ui->mathematicalOperationTextField, &QLineEdit::returnPressed, this, [this] {
        if (m_ui->insertMathematicalOperationButton->isEnabled())
            insertMathematicalOperationClicked();
    });
    // The Delete key only: the standard Delete binding also holds Ctrl+D on
    // X11, which is the window's Decrypt File.
    auto* removeKey =
        new QShortcut(QKeySequence(Qt::Key_Delete), m_ui->mathematicalOperationTableView, nullptr,
                      nullptr, Qt::WidgetShortcut);
    // Help > Keyboard Shortcuts lists it by this text.
    removeKey->setWhatsThis(tr("Sequence table › Remove the selected operation"));
    connect(removeKey, &QShortcut::activated, this, [this] {
        if (m_ui->removeMathematicalOperationButton->isEnabled())
            removeMathematicalOperationClicked();
    });
    // Remove acts on the selected row, so it is offered only while one is.
    connect(m_ui->mathematicalOperationTableView->selectionModel(),
            &QItemSelectionModel::selectionChanged, this,
            &VNByNumericalSequenceBox::updateRemoveButton);
    connect(m_ui->performEncryptDecryptNumericalSequenceButton, &QPushButton::clicked, this,
            &VNByNumericalSequenceBox::performEncryptDecryptByNumericalSequence);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
VNByNumericalSequenceBox::~VNByNumericalSequenceBox() = default;

void VNByNumericalSequenceBox::awakeFromNib()
{
    // The fields are set outright as well: a spin box emits valueChanged only when its value
    // changes, so setValue(0) on one already at 0 would leave its field's text as it was.
    m_ui->startingNumberStepper->setValue(100);
    m_ui->startingNumberTextField->setText(QString::number(100));
    m_ui->mathematicalOperationStepper->setValue(0);
    m_ui->mathematicalOperationTextField->setText(QString::number(0));

    m_tableModel->replaceAll({});

    setActive(false);
}

void VNByNumericalSequenceBox::setActive(bool active)
{
    m_active = active;
    for (QLabel* caption : {m_ui->startingNumberLabel, m_ui->mathematicalOperationLabel,
                            m_ui->mathematicalOperationValueLabel, m_ui->limit10Label,
                            m_ui->encryptionDecryptionLabel})
        setCaptionActive(caption, active);

    for (QWidget* control : std::initializer_list<QWidget*>{
             m_ui->startingNumberTextField, m_ui->startingNumberStepper,
             m_ui->mathematicalOperationPopUpButton, m_ui->mathematicalOperationTextField,
             m_ui->mathematicalOperationStepper, m_ui->mathematicalOperationTableView,
             m_ui->encryptionDecryptionNumericalSequencePopUpButton,
             m_ui->performEncryptDecryptNumericalSequenceButton, m_ui->passwordVarietyLabel})
        control->setEnabled(active);

    updateOperationButtons();
}

// Call this after the list's length changes. On an active panel insert stays enabled at nine
// entries, the tenth disables it, and removing one brings it back.
void VNByNumericalSequenceBox::updateOperationButtons()
{
    const qsizetype count = m_tableModel->list().size();
    m_ui->insertMathematicalOperationButton->setEnabled(
        m_active && count < sequence::maximumInsertedOperations);
    updateRemoveButton();
}

// Also called directly after the list is replaced, since a model reset clears the selection
// without emitting selectionChanged.
void VNByNumericalSequenceBox::updateRemoveButton()
{
    const bool rowSelected = m_ui->mathematicalOperationTableView->selectionModel()->hasSelection();
    m_ui->removeMathematicalOperationButton->setEnabled(m_active && rowSelected &&
                                                        m_tableModel->rowCount() > 0);
}

void VNByNumericalSequenceBox::showPasswordVariety()
{
    const sequence::NumericalSequence& list = m_tableModel->list();
    const sequence::PasswordVariety variety = sequence::passwordVarietyOf(list);
    const QString note = variety.note(list);
    m_ui->passwordVarietyLabel->setText(note);
    m_ui->passwordVarietyLabel->setToolTip(variety.explanation(list));
    // Assistive technology reads the note as it is shown, and what it means.
    m_ui->passwordVarietyLabel->setAccessibleName(note);
    m_ui->passwordVarietyLabel->setAccessibleDescription(variety.explanation(list));
    m_ui->passwordVarietyLabel->setVisible(!note.isEmpty());
}

void VNByNumericalSequenceBox::followBaseColour()
{
    // A disabled table draws on its disabled base, its rows muted towards
    // the disabled text colour, as every other disabled text of the theme.
    const QTableView* table = m_ui->mathematicalOperationTableView;
    const QPalette& palette = table->palette();
    const bool enabled = table->isEnabled();
    m_tableModel->setBaseColour(
        palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Base));
    m_tableModel->setMutedTowards(enabled ? QColor()
                                          : palette.color(QPalette::Disabled, QPalette::Text));
}

bool VNByNumericalSequenceBox::eventFilter(QObject* watched, QEvent* event)
{
    // The table's own palette, once a theme or a parent's palette reached
    // it, and its enabled state.
    if (watched == m_ui->mathematicalOperationTableView &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
         event->type() == QEvent::EnabledChange))
        followBaseColour();
    // The event is observed here, not consumed: returning true would keep the table from handling
    // its own palette or enabled change.
    return MethodPanel::eventFilter(watched, event);
}

const sequence::NumericalSequence& VNByNumericalSequenceBox::numericalSequenceMutableArray() const
{
    return m_tableModel->list();
}

void VNByNumericalSequenceBox::replaceNumericalSequence(const sequence::NumericalSequence& list)
{
    m_tableModel->replaceAll(list);
    // A new list has no selected row.
    updateRemoveButton();
}

QComboBox* VNByNumericalSequenceBox::operationPopUp() const
{
    return m_ui->encryptionDecryptionNumericalSequencePopUpButton;
}

void VNByNumericalSequenceBox::keepTableShort()
{
    // The list prefers no more height than its heading and two rows, the
    // least it is given: its preferred height is taken once, while it is
    // still empty (here, before any row is in), and held. So the panel
    // prefers its least height, also where a wrapping line makes the window
    // lay it out by its width, and the window gives the texts most of the
    // room above that; the panel's own room to spare goes to the list,
    // which scrolls its own rows.
    QTableView* table = m_ui->mathematicalOperationTableView;
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
    (void)table->sizeHint();
    m_ui->panelLayout->setStretchFactor(table, 1);
    table->setMinimumHeight(table->horizontalHeader()->sizeHint().height() +
                            2 * table->verticalHeader()->defaultSectionSize() +
                            2 * table->frameWidth());
}

QTableView* VNByNumericalSequenceBox::mathematicalOperationTableView() const
{
    return m_ui->mathematicalOperationTableView;
}

QLabel* VNByNumericalSequenceBox::passwordVarietyLabel() const
{
    return m_ui->passwordVarietyLabel;
}

QLineEdit* VNByNumericalSequenceBox::startingNumberTextField() const
{
    return m_ui->startingNumberTextField;
}

QSpinBox* VNByNumericalSequenceBox::startingNumberStepper() const
{
    return m_ui->startingNumberStepper;
}

QLineEdit* VNByNumericalSequenceBox::mathematicalOperationTextField() const
{
    return m_ui->mathematicalOperationTextField;
}

QSpinBox* VNByNumericalSequenceBox::mathematicalOperationStepper() const
{
    return m_ui->mathematicalOperationStepper;
}

QPushButton* VNByNumericalSequenceBox::insertMathematicalOperationButton() const
{
    return m_ui->insertMathematicalOperationButton;
}

QPushButton* VNByNumericalSequenceBox::removeMathematicalOperationButton() const
{
    return m_ui->removeMathematicalOperationButton;
}

void VNByNumericalSequenceBox::incrementDecrementStartingNumber()
{
    m_ui->startingNumberTextField->setText(QString::number(m_ui->startingNumberStepper->value()));
}

void VNByNumericalSequenceBox::incrementDecrementMathematicalOperationNumber()
{
    m_ui->mathematicalOperationTextField->setText(
        QString::number(m_ui->mathematicalOperationStepper->value()));
}

// The entry keeps the field's text, not the stepper's number, beside the symbol the constructor
// attached to the pop-up's item.
void VNByNumericalSequenceBox::insertMathematicalOperationClicked()
{
    const QString value = m_ui->mathematicalOperationTextField->text();
    if (value.isEmpty()) {
        SystemBeep::sound();
        return;
    }

    // The insert button's enabled state is what keeps the list at ten.
    const QString symbol = m_ui->mathematicalOperationPopUpButton->currentData().toString();
    // With no current item, or one without a symbol, the string is empty and nothing is appended.
    if (!symbol.isEmpty()) {
        m_tableModel->append({symbol, value});
        // The new row is the last one: scrolled into view, not left below.
        m_ui->mathematicalOperationTableView->scrollTo(
            m_tableModel->index(m_tableModel->rowCount() - 1, 0));
    }
    updateOperationButtons();
}

void VNByNumericalSequenceBox::removeMathematicalOperationClicked()
{
    const QModelIndexList selected =
        m_ui->mathematicalOperationTableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // One row goes per call, even if several are selected. Its number is kept to choose the next
    // selection: removing row 1 of 4 selects row 1 again, formerly row 2, while removing row 3 of
    // 4 leaves three rows, and min(3, 2) selects row 2.
    const int row = selected.first().row();
    m_tableModel->removeAt(row);
    // The row that moved up into its place is selected, so that Delete can
    // go on down the list.
    if (m_tableModel->rowCount() > 0)
        m_ui->mathematicalOperationTableView->selectRow(
            std::min(row, m_tableModel->rowCount() - 1));
    updateOperationButtons();
}

// The starting number is written as the field's text, not as the stepper's value.
bool VNByNumericalSequenceBox::saveXMLData(const QString& path)
{
    return reportWrite(sequence::writeXmlSequenceFile(path, m_ui->startingNumberTextField->text(),
                                                      m_tableModel->list())
                           .failure);
}

bool VNByNumericalSequenceBox::savePlainTextData(const QString& path)
{
    return reportWrite(sequence::writePlainTextSequenceFile(
                           path, m_ui->startingNumberTextField->text(), m_tableModel->list())
                           .failure);
}

// An empty optional means the write succeeded, so the result is inverted to give true for success.
bool VNByNumericalSequenceBox::reportWrite(
    const std::optional<sequence::SequenceFileFailure>& failure)
{
    if (failure)
        wiring().sheets->presentFailure(FailedAction::WriteSequenceFile, failure->message());
    return !failure;
}

// Every failure returns before the first change, so a failed read leaves the list, the steppers
// and the fields as they were.
bool VNByNumericalSequenceBox::loadXMLData(const QString& path)
{
    const sequence::SequenceReadResult read = sequence::readXmlSequenceFile(path);
    if (!read.sequence) {
        // The reader must supply a failure whenever it gives no sequence, since it is dereferenced
        // here. An unreadable file beeps and is not logged; any other failure shows its message
        // and logs the list still in place.
        if (read.failure->kind == sequence::SequenceFileFailure::Kind::Unreadable) {
            SystemBeep::sound();
            return false;
        }
        wiring().sheets->presentFailure(FailedAction::ReadSequenceFile, read.failure->message());
        sequence::logSequenceList(m_tableModel->list());
        return false;
    }

    const sequence::LoadedSequence& loaded = *read.sequence;
    m_tableModel->replaceAll(loaded.list);
    // Stepper and field are both set, as in awakeFromNib(): loading 100 over a stepper already at
    // 100 emits no signal.
    m_ui->startingNumberStepper->setValue(loaded.startingNumber);
    m_ui->startingNumberTextField->setText(QString::number(loaded.startingNumber));
    m_ui->mathematicalOperationStepper->setValue(0);
    m_ui->mathematicalOperationTextField->setText(QString::number(0));
    // The new list has no selected row: Remove waits for one to be chosen.
    // Insert keeps its state.
    updateRemoveButton();
    sequence::logSequenceList(m_tableModel->list());
    return true;
}

// The slot below does not look at the button's state, so the check here is what makes the call do
// nothing on an inactive panel.
void VNByNumericalSequenceBox::perform()
{
    if (m_ui->performEncryptDecryptNumericalSequenceButton->isEnabled())
        performEncryptDecryptByNumericalSequence();
}

void VNByNumericalSequenceBox::performEncryptDecryptByNumericalSequence()
{
    // The pipeline keeps the event loop running while the tool works; a
    // second press in that time must not start a second run.
    if (isPerforming())
        return;

    const Wiring& window = wiring();
    const PanelOperation operation = chosenOperation();
    if (m_tableModel->rowCount() == 0) {
        refuse(operation, SheetTag::EmptyNumericalSequence);
        return;
    }
    QString sourceText = plainTextOf(window.sourceTextView);
    if (const auto refusal = sourceTextRefusal(operation, sourceText)) {
        refuse(operation, *refusal);
        return;
    }

    // The starting number is the stepper's value, which is always the
    // integer value of the field's text.
    const sequence::SequencePasswordResult password =
        sequence::sequencePassword(m_ui->startingNumberStepper->value(), m_tableModel->list());
    if (!password.password) {
        window.sheets->presentFailure(FailedAction::DerivePassword, password.error->message());
        window.session->showStatus(RunFeedback::noSequencePasswordLine(operation));
        return;
    }

    if (operation == PanelOperation::None)
        return;
    const QString sequencePassword = *password.password;
    PasswordCipher* cipher = window.cipher;
    runPipeline(
        operation,
        {m_ui->performEncryptDecryptNumericalSequenceButton,
         m_ui->encryptionDecryptionNumericalSequencePopUpButton,
         m_ui->mathematicalOperationPopUpButton},
        std::move(sourceText),
        [cipher, operation, sequencePassword](const QString& text, PasswordCipher::Done done) {
            if (operation == PanelOperation::Encrypt)
                cipher->encryptUsingPassword(sequencePassword, text, std::move(done));
            else
                cipher->decryptUsingPassword(sequencePassword, text, std::move(done));
        });
}

} // namespace vornik::panels
