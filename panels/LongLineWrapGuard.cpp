#include "panels/LongLineWrapGuard.h"

#include <algorithm>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <utility>

namespace vornik::panels {

LongLineWrapGuard::LongLineWrapGuard(QPlainTextEdit* view)
    : QObject(view), m_view(view), m_preferredMode(view->wordWrapMode())
{
    // contentsChange comes before the document is laid out anew, so the
    // mode is right before the first line is wrapped.
    connect(view->document(), &QTextDocument::contentsChange, this,
            &LongLineWrapGuard::onContentsChange);
}

bool LongLineWrapGuard::holdsRunLongerThan(const QTextDocument* document, int from, int length,
                                           int limit)
{
    // A run never crosses a line break, so only lines longer than the limit
    // need reading: in an ordinary text that is none of them. A long line is
    // read only where it meets the range.
    const int end = from + length;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < end;
         block = block.next()) {
        const int lineStart = std::max(from, block.position());
        const int lineEnd = std::min(end, block.position() + block.length() - 1);
        if (lineEnd - lineStart <= limit)
            continue;
        const QString line = block.text();
        int run = 0;
        for (const QChar c :
             QStringView(line).sliced(lineStart - block.position(), lineEnd - lineStart)) {
            run = continuesRun(c) ? run + 1 : 0;
            if (run > limit)
                return true;
        }
    }
    return false;
}

void LongLineWrapGuard::noteNextInsertion(QPlainTextEdit* view, bool holdsLongRun)
{
    if (auto* guard =
            view ? view->findChild<LongLineWrapGuard*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr)
        guard->m_nextInsertionHoldsLongRun = holdsLongRun;
}

void LongLineWrapGuard::onContentsChange(int from, int, int charsAdded)
{
    const std::optional<bool> noted = std::exchange(m_nextInsertionHoldsLongRun, std::nullopt);
    if (m_preferredMode != QTextOption::WrapAtWordBoundaryOrAnywhere)
        return;
    const QTextDocument* document = m_view->document();
    // The last position is the document's final paragraph separator.
    const int documentEnd = document->characterCount() - 1;
    const bool wholeText = from == 0 && charsAdded >= documentEnd;
    const QTextOption::WrapMode current = m_view->wordWrapMode();
    // Whether a run longer than the limit lies in start..end widened by the
    // limit and one character either side.
    const auto runNear = [&](int start, int end) {
        const int windowStart = std::max(0, start - longestWrappedRun - 1);
        const int windowEnd = std::min(documentEnd, end + longestWrappedRun + 1);
        return holdsRunLongerThan(document, windowStart, windowEnd - windowStart,
                                  longestWrappedRun);
    };
    const int changeEnd = from + charsAdded;
    if (current != QTextOption::WrapAnywhere) {
        // A run that the change made longer than the limit holds a character
        // next to or inside the change, so it reaches more than the limit
        // into this window: nothing further away needs reading (typing into
        // a long line reads a few thousand characters, not the line). When
        // the inserted text was read already, only its two ends are.
        const bool longRun = noted ? *noted || runNear(from, from) || runNear(changeEnd, changeEnd)
                                   : runNear(from, changeEnd);
        if (longRun)
            m_view->setWordWrapMode(QTextOption::WrapAnywhere);
    } else if (wholeText && !(noted ? *noted : runNear(0, documentEnd))) {
        m_view->setWordWrapMode(m_preferredMode);
    }
}

} // namespace vornik::panels
