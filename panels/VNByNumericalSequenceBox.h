#pragma once

#include "cipher/PipelineResult.h"
#include "panels/MethodPanel.h"
#include "sequence/MathematicalOperation.h"
#include "sequence/SequenceFileFailure.h"

#include <memory>
#include <optional>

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
    // selected afterwards, so Remove is disabled; Insert keeps its state.
    void replaceNumericalSequence(const sequence::NumericalSequence& list);

    QTableView* mathematicalOperationTableView() const;
    QLineEdit* startingNumberTextField() const;
    QSpinBox* startingNumberStepper() const;
    QLineEdit* mathematicalOperationTextField() const;
    QSpinBox* mathematicalOperationStepper() const;
    QPushButton* insertMathematicalOperationButton() const;
    QPushButton* removeMathematicalOperationButton() const;
    // The note under the table: how many different passwords the starting
    // numbers can give at most, the entry from which on every starting number
    // gives the same one, or the division that leaves none. Empty while the
    // list is.
    QLabel* passwordVarietyLabel() const;

    // The sequence files, written from the starting-number field's text and
    // the list, read into the list, both steppers and their fields. A file
    // that cannot be written, or read but not used, gets the failure sheet
    // with the reason and changes nothing; one that cannot be read at all
    // only beeps. Each gives true when it did its work. Reading leaves the
    // insert button as it was and enables remove when the new list has
    // entries; the list is logged after every read.
    bool saveXMLData(const QString& path);
    bool savePlainTextData(const QString& path);
    bool loadXMLData(const QString& path);

public slots:
    void incrementDecrementStartingNumber();
    void incrementDecrementMathematicalOperationNumber();
    void insertMathematicalOperationClicked();
    void removeMathematicalOperationClicked();
    void performEncryptDecryptByNumericalSequence();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QComboBox* operationPopUp() const override;

private:
    void updateOperationButtons();
    void showPasswordVariety();
    // Remove is offered while the active panel's table has a selected row.
    void updateRemoveButton();
    // The table's rows are coloured to read on its current base colour, and
    // muted while the table is disabled.
    void followBaseColour();
    void keepTableShort();
    bool reportWrite(const std::optional<sequence::SequenceFileFailure>& failure);

    std::unique_ptr<Ui::VNByNumericalSequenceBox> m_ui;
    sequence::MathematicalOperationTableModel* m_tableModel = nullptr;
    bool m_active = false;
};

} // namespace vornik::panels
