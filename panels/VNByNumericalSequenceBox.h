#pragma once

#include "cipher/TextPipeline.h"
#include "cipher/ToolPaths.h"
#include "sequence/MathematicalOperation.h"

#include <memory>
#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace Ui {
class VNByNumericalSequenceBox;
}

namespace vornik::app {
class MessageSheets;
}

namespace vornik::sequence {
class MathematicalOperationTableModel;
}

namespace vornik::panels {

// The panel of the numerical-sequence method: a starting number, a list of
// at most ten operations built with a pop-up, a value field and insert and
// remove buttons, and a perform button that encrypts or decrypts the source
// text with the password the sequence evaluates to.
//
// The starting number lives in its stepper, which the evaluation reads; the
// field beside it shows the stepper's value and is what sequence files
// record. The field does not take typing, so what it shows is the number
// the password comes from.
class VNByNumericalSequenceBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit VNByNumericalSequenceBox(QWidget* parent = nullptr);
    ~VNByNumericalSequenceBox() override;

    // The references to the main window's sheets and text views; called once
    // by the controller after the window is built, before awakeFromNib().
    void connectWindow(app::MessageSheets* sheets, QPlainTextEdit* sourceTextView,
                       QPlainTextEdit* destinationTextView, const cipher::ToolPaths& tools);
    // Sets the panel up inactive with its defaults.
    void awakeFromNib();

    void setEncryptionMethodByPassword();
    void setEncryptionMethodByNumericalSequence();

    // The sequence list. Whoever changes it through this reference calls
    // reloadMathematicalOperationTable() afterwards.
    sequence::NumericalSequence& numericalSequenceMutableArray() { return m_sequence; }
    const sequence::NumericalSequence& numericalSequenceMutableArray() const { return m_sequence; }
    void reloadMathematicalOperationTable();

    QTableView* mathematicalOperationTableView() const;
    QLineEdit* startingNumberTextField() const;
    QSpinBox* startingNumberStepper() const;
    QLineEdit* mathematicalOperationTextField() const;
    QSpinBox* mathematicalOperationStepper() const;
    QPushButton* insertMathematicalOperationButton() const;
    QPushButton* removeMathematicalOperationButton() const;

    // The panel's own run of the text pipeline over its two text views.
    cipher::PipelineResult encryptUsingPassword(const QString& password);
    cipher::PipelineResult decryptUsingPassword(const QString& password);

public slots:
    void incrementDecrementStartingNumber();
    void incrementDecrementMathematicalOperationNumber();
    void insertMathematicalOperationClicked();
    void removeMathematicalOperationClicked();
    void performEncryptDecryptByNumericalSequence();

private:
    void setActive(bool active);
    void updateOperationButtons();
    cipher::TextPipeline pipeline() const;

    std::unique_ptr<Ui::VNByNumericalSequenceBox> m_ui;
    sequence::NumericalSequence m_sequence;
    sequence::MathematicalOperationTableModel* m_tableModel = nullptr;

    app::MessageSheets* m_sheets = nullptr;
    QPlainTextEdit* m_sourceTextView = nullptr;
    QPlainTextEdit* m_destinationTextView = nullptr;
    cipher::ToolPaths m_tools;
    bool m_performing = false;
};

} // namespace vornik::panels
