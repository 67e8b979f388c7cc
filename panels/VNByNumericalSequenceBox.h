#pragma once

#include "cipher/PipelineResult.h"
#include "panels/MethodPanel.h"
#include "sequence/MathematicalOperation.h"

#include <memory>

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

namespace vornik::sequence {
class MathematicalOperationTableModel;
}

namespace vornik::panels {

// The panel of the numerical-sequence method: a starting number, a list of
// at most ten operations built with a pop-up, a value field and insert and
// remove buttons, and a perform button that encrypts or decrypts the source
// text with the password the sequence evaluates to.
//
// Each number is a field that takes typing, with a stepper's arrows beside
// it. The stepper always holds the integer value of the field's text, so the
// evaluation (which reads the starting number from the stepper), the table
// and the sequence files (which record the field's text) mean one number.
class VNByNumericalSequenceBox : public MethodPanel
{
    Q_OBJECT

public:
    explicit VNByNumericalSequenceBox(QWidget* parent = nullptr);
    ~VNByNumericalSequenceBox() override;

    // Sets the panel up inactive with its defaults.
    void awakeFromNib() override;

    // Active: captions in the active text colour, the controls enabled,
    // insert while fewer than ten entries are listed, remove while a row is
    // selected. Inactive: every caption gray, every control disabled.
    void setActive(bool active) override;
    void perform() override;

    // The sequence list, held by the table's model.
    const sequence::NumericalSequence& numericalSequenceMutableArray() const;
    // Replaces the whole list (as reading a sequence file does). No row is
    // selected afterwards; the insert and remove buttons follow, and stay
    // disabled while the panel is inactive.
    void replaceNumericalSequence(const sequence::NumericalSequence& list);
    // Has the table read every row again.
    void reloadMathematicalOperationTable();

    QTableView* mathematicalOperationTableView() const;
    QLineEdit* startingNumberTextField() const;
    QSpinBox* startingNumberStepper() const;
    QLineEdit* mathematicalOperationTextField() const;
    QSpinBox* mathematicalOperationStepper() const;
    QPushButton* insertMathematicalOperationButton() const;
    QPushButton* removeMathematicalOperationButton() const;

    // The panel's own run of the text pipeline over its two text views,
    // through the cipher it was wired to.
    cipher::PipelineResult encryptUsingPassword(const QString& password);
    cipher::PipelineResult decryptUsingPassword(const QString& password);

public slots:
    void incrementDecrementStartingNumber();
    void incrementDecrementMathematicalOperationNumber();
    void insertMathematicalOperationClicked();
    void removeMathematicalOperationClicked();
    void performEncryptDecryptByNumericalSequence();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateOperationButtons();
    // The table's rows are coloured to read on its current base colour.
    void followBaseColour();

    std::unique_ptr<Ui::VNByNumericalSequenceBox> m_ui;
    sequence::MathematicalOperationTableModel* m_tableModel = nullptr;
    bool m_active = false;
};

} // namespace vornik::panels
