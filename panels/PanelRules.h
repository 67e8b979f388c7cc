#pragma once

#include "panels/MessageSheets.h"

#include <optional>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;

namespace vornik::panels {

// What both method panels share: the titles of their Encrypt/Decrypt pop-up,
// the checks of the source text before a run, and the caption colours that
// show whether a panel is active.

enum class PanelOperation
{
    Encrypt,
    Decrypt,
    None
};

// The pop-up's titles compared as exact texts; any other title is None.
PanelOperation panelOperationForTitle(const QString& title);

// The untranslated titles of the Encrypt/Decrypt pop-ups, in their order.
QStringList panelOperationTitles();

// The pop-ups show their titles in the user's language, while the rules
// compare the English titles. This gives every item whose text is the
// translation (in the interface file's context) of one of the titles that
// title as its item data.
void keepUntranslatedTitles(QComboBox* popUp, const char* context, const QStringList& titles);

// The English title of the pop-up's current item: its item data where
// keepUntranslatedTitles set it, else the text it shows.
QString untranslatedTitle(const QComboBox* popUp);

// The sheet that refuses the source text, tested in this order: an empty
// text; "Encrypt" with a text already encrypted; "Decrypt" with a text that
// is not. Nothing when the run may go ahead.
std::optional<SheetTag> sourceTextRefusal(PanelOperation operation, const QString& sourceText);

// The palette's text colour while the panel is active, its disabled text
// colour (gray) while it is not, whatever the theme.
void setCaptionActive(QLabel* caption, bool active);

} // namespace vornik::panels
