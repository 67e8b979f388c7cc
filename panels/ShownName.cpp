/*
 * Turns a button's text into its accessible name in one pass over the characters: "Save && E&xit"
 * gives "Save & Exit", and a lone "&" at the very end is dropped.
 */
#include "panels/ShownName.h"

#include <QAbstractButton>

namespace vornik::panels {

QString shownName(const QString& buttonText)
{
    QString name;
    name.reserve(buttonText.size());
    for (qsizetype at = 0; at < buttonText.size(); ++at) {
        if (buttonText[at] == u'&') {
            // "&&" stands for one "&"; a lone "&" only marks the next letter.
            if (at + 1 < buttonText.size() && buttonText[at + 1] == u'&')
                name += u'&';
            else
                continue;
            // Steps over the second "&", which would otherwise be read as a mark.
            ++at;
            continue;
        }
        name += buttonText[at];
    }
    return name;
}

void nameAsShown(QAbstractButton* button)
{
    button->setAccessibleName(shownName(button->text()));
}

} // namespace vornik::panels
