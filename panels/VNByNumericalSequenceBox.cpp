#include "panels/VNByNumericalSequenceBox.h"

#include "panels/MessageSheets.h"
#include "panels/PanelRules.h"
#include "panels/PasswordCipher.h"
#include "panels/SystemBeep.h"
#include "panels/TextPipeline.h"
#include "sequence/Evaluation.h"
#include "sequence/MathematicalOperationTableModel.h"
#include "sequence/OperationSymbols.h"
#include "sequence/SequenceFileWriter.h"
#include "sequence/SequenceLog.h"
#include "sequence/XmlSequenceReader.h"
#include "ui_VNByNumericalSequenceBox.h"

#include <limits>
#include <QHeaderView>
#include <QPlainTextEdit>

namespace vornik::panels {

VNByNumericalSequenceBox::VNByNumericalSequenceBox(QWidget* parent)
    : MethodPanel(EncryptionMethod::ByNumericalSequence, parent),
      m_ui(std::make_unique<Ui::VNByNumericalSequenceBox>())
{
    m_ui->setupUi(this);

    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    m_ui->startingNumberStepper->setRange(lowest, highest);
    m_ui->mathematicalOperationStepper->setRange(lowest, highest);

    m_tableModel = new sequence::MathematicalOperationTableModel(this);
    m_ui->mathematicalOperationTableView->setModel(m_tableModel);
    m_ui->mathematicalOperationTableView->horizontalHeader()->setStretchLastSection(true);
    m_ui->mathematicalOperationTableView->verticalHeader()->setVisible(false);

    connect(m_ui->startingNumberStepper, &QSpinBox::valueChanged, this,
            &VNByNumericalSequenceBox::incrementDecrementStartingNumber);
    connect(m_ui->mathematicalOperationStepper, &QSpinBox::valueChanged, this,
            &VNByNumericalSequenceBox::incrementDecrementMathematicalOperationNumber);
    connect(m_ui->insertMathematicalOperationButton, &QPushButton::clicked, this,
            &VNByNumericalSequenceBox::insertMathematicalOperationClicked);
    connect(m_ui->removeMathematicalOperationButton, &QPushButton::clicked, this,
            &VNByNumericalSequenceBox::removeMathematicalOperationClicked);
    connect(m_ui->performEncryptDecryptNumericalSequenceButton, &QPushButton::clicked, this,
            &VNByNumericalSequenceBox::performEncryptDecryptByNumericalSequence);
}

VNByNumericalSequenceBox::~VNByNumericalSequenceBox() = default;

void VNByNumericalSequenceBox::awakeFromNib()
{
    m_ui->startingNumberStepper->setValue(100);
    m_ui->startingNumberTextField->setText(QString::number(100));
    m_ui->mathematicalOperationStepper->setValue(0);
    m_ui->mathematicalOperationTextField->setText(QString::number(0));

    m_tableModel->replaceAll({});

    setActive(false);
}

void VNByNumericalSequenceBox::setActive(bool active)
{
    setCaptionActive(m_ui->startingNumberLabel, active);
    setCaptionActive(m_ui->limit10Label, active);

    for (QWidget* control : std::initializer_list<QWidget*>{
             m_ui->startingNumberTextField, m_ui->startingNumberStepper,
             m_ui->mathematicalOperationPopUpButton, m_ui->mathematicalOperationTextField,
             m_ui->mathematicalOperationStepper, m_ui->mathematicalOperationTableView,
             m_ui->encryptionDecryptionNumericalSequencePopUpButton,
             m_ui->performEncryptDecryptNumericalSequenceButton})
        control->setEnabled(active);

    if (active) {
        updateOperationButtons();
    } else {
        m_ui->insertMathematicalOperationButton->setEnabled(false);
        m_ui->removeMathematicalOperationButton->setEnabled(false);
    }
}

void VNByNumericalSequenceBox::updateOperationButtons()
{
    const qsizetype count = m_tableModel->list().size();
    m_ui->insertMathematicalOperationButton->setEnabled(count <
                                                        sequence::maximumInsertedOperations);
    m_ui->removeMathematicalOperationButton->setEnabled(count > 0);
}

const sequence::NumericalSequence& VNByNumericalSequenceBox::numericalSequenceMutableArray() const
{
    return m_tableModel->list();
}

void VNByNumericalSequenceBox::replaceNumericalSequence(const sequence::NumericalSequence& list)
{
    m_tableModel->replaceAll(list);
}

void VNByNumericalSequenceBox::reloadMathematicalOperationTable()
{
    m_tableModel->reload();
}

QTableView* VNByNumericalSequenceBox::mathematicalOperationTableView() const
{
    return m_ui->mathematicalOperationTableView;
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

void VNByNumericalSequenceBox::insertMathematicalOperationClicked()
{
    const QString value = m_ui->mathematicalOperationTextField->text();
    if (value.isEmpty()) {
        SystemBeep::sound();
        return;
    }

    // The insert button's enabled state is what keeps the list at ten.
    const std::optional<QString> symbol =
        sequence::symbolForTitle(m_ui->mathematicalOperationPopUpButton->currentText());
    if (symbol)
        m_tableModel->append({*symbol, value});
    updateOperationButtons();
}

void VNByNumericalSequenceBox::removeMathematicalOperationClicked()
{
    const QModelIndexList selected =
        m_ui->mathematicalOperationTableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    m_tableModel->removeAt(selected.first().row());
    updateOperationButtons();
}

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

bool VNByNumericalSequenceBox::reportWrite(
    const std::optional<sequence::SequenceFileFailure>& failure)
{
    if (failure)
        wiring().sheets->presentFailure(failure->message());
    return !failure;
}

bool VNByNumericalSequenceBox::loadXMLData(const QString& path)
{
    const sequence::SequenceReadResult read = sequence::readXmlSequenceFile(path);
    if (!read.sequence) {
        if (read.failure->kind == sequence::SequenceFileFailure::Kind::Unreadable) {
            SystemBeep::sound();
            return false;
        }
        wiring().sheets->presentFailure(read.failure->message());
        sequence::logSequenceList(m_tableModel->list());
        return false;
    }

    const sequence::LoadedSequence& loaded = *read.sequence;
    m_tableModel->replaceAll(loaded.list);
    m_ui->startingNumberStepper->setValue(loaded.startingNumber);
    m_ui->startingNumberTextField->setText(QString::number(loaded.startingNumber));
    m_ui->mathematicalOperationStepper->setValue(0);
    m_ui->mathematicalOperationTextField->setText(QString::number(0));
    if (!loaded.list.isEmpty())
        m_ui->removeMathematicalOperationButton->setEnabled(true);
    sequence::logSequenceList(m_tableModel->list());
    return true;
}

const sequence::XmlNode* VNByNumericalSequenceBox::diveIntoTree(const sequence::XmlNode& node,
                                                                QStringView name)
{
    return sequence::diveIntoTree(node, name);
}

sequence::ElementDictionary
VNByNumericalSequenceBox::buildDictFromTree(const sequence::XmlNode& node)
{
    return sequence::buildDictFromTree(node);
}

cipher::PipelineResult VNByNumericalSequenceBox::encryptUsingPassword(const QString& password)
{
    return wiring().cipher->encryptUsingPassword(password);
}

cipher::PipelineResult VNByNumericalSequenceBox::decryptUsingPassword(const QString& password)
{
    return wiring().cipher->decryptUsingPassword(password);
}

void VNByNumericalSequenceBox::performEncryptDecryptByNumericalSequence()
{
    // The pipeline keeps the event loop running while the tool works; a
    // second press in that time must not start a second run.
    if (m_performing)
        return;

    const Wiring& window = wiring();
    if (m_tableModel->rowCount() == 0) {
        window.sheets->present(SheetTag::EmptyNumericalSequence);
        return;
    }
    const PanelOperation operation = panelOperationForTitle(
        m_ui->encryptionDecryptionNumericalSequencePopUpButton->currentText());
    if (const auto refusal = sourceTextRefusal(operation, plainTextOf(window.sourceTextView))) {
        window.sheets->present(*refusal);
        return;
    }

    // The starting number is the stepper's value, whatever the field shows.
    const sequence::SequencePasswordResult password =
        sequence::sequencePassword(m_ui->startingNumberStepper->value(), m_tableModel->list());
    if (!password.password) {
        window.sheets->presentFailure(password.error->message());
        return;
    }

    if (operation == PanelOperation::None)
        return;
    m_performing = true;
    const cipher::PipelineResult result = operation == PanelOperation::Encrypt
                                              ? encryptUsingPassword(*password.password)
                                              : decryptUsingPassword(*password.password);
    m_performing = false;

    if (result.hasResult())
        window.destinationTextView->setPlainText(*result.text);
    else
        window.sheets->presentFailure(result.failureMessage());
}

} // namespace vornik::panels
