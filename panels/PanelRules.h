#pragma once

#include "panels/MessageSheets.h"

#include <optional>
#include <QString>

class QComboBox;
class QLabel;

namespace vornik::panels {

// What both method panels share: the choices of their Encrypt/Decrypt pop-up,
// the checks of the source text before a run, and the caption colours that
// show whether a panel is active.

enum class PanelOperation
{
    Encrypt,
    Decrypt,
    None
};

// Gives the Encrypt/Decrypt pop-up's two items (Encrypt first, as the
// interface file lists them) their operation as item data; the titles are
// only what is shown, in the user's language.
void setOperationChoices(QComboBox* popUp);

// The operation of the pop-up's current item; None when it has none.
PanelOperation operationOf(const QComboBox* popUp);

// Makes the pop-up's item of the operation current; None changes nothing.
void selectOperation(QComboBox* popUp, PanelOperation operation);

// The sheet that refuses the source text, tested in this order: an empty
// text; "Encrypt" with a text already encrypted; "Decrypt" with a text that
// is not. Nothing when the run may go ahead.
std::optional<SheetTag> sourceTextRefusal(PanelOperation operation, const QString& sourceText);

// The palette's text colour while the panel is active, its disabled text
// colour (gray) while it is not, whatever the theme.
void setCaptionActive(QLabel* caption, bool active);

} // namespace vornik::panels
