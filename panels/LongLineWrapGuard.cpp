#include "panels/LongLineWrapGuard.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace vornik::panels {

LongLineWrapGuard::LongLineWrapGuard(QPlainTextEdit* view)
    : QObject(view), m_view(view), m_preferredMode(view->wordWrapMode())
{
    // contentsChange comes before the document is laid out anew, so the
    // mode is right before the first line is wrapped.
    connect(view->document(), &QTextDocument::contentsChange, this,
            &LongLineWrapGuard::onContentsChange);
}

int LongLineWrapGuard::longestUnbreakableRun(const QTextDocument* document, int from, int length)
{
    int longest = 0;
    const QTextBlock last = document->findBlock(from + length);
    for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
        int run = 0;
        const QString text = block.text();
        for (const QChar c : text) {
            run = c.isLetterOrNumber() ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (block == last)
            break;
    }
    return longest;
}

void LongLineWrapGuard::onContentsChange(int from, int, int charsAdded)
{
    if (m_preferredMode != QTextOption::WrapAtWordBoundaryOrAnywhere)
        return;
    const QTextDocument* document = m_view->document();
    const bool wholeText = from == 0 && charsAdded >= document->characterCount() - 1;
    const QTextOption::WrapMode current = m_view->wordWrapMode();
    if (current != QTextOption::WrapAnywhere) {
        if (longestUnbreakableRun(document, from, charsAdded) > longestWrappedRun)
            m_view->setWordWrapMode(QTextOption::WrapAnywhere);
    } else if (wholeText && longestUnbreakableRun(document, 0, charsAdded) <= longestWrappedRun) {
        m_view->setWordWrapMode(m_preferredMode);
    }
}

} // namespace vornik::panels
