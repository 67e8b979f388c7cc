#pragma once

#include <optional>
#include <QChar>
#include <QObject>
#include <QTextOption>

class QPlainTextEdit;
class QTextDocument;

namespace vornik::panels {

// Keeps a text view that wraps at word boundaries, else anywhere, fast on
// texts with very long runs of letters and digits, which offer no place to
// break a line (a long hexadecimal number, a base64 text of zeros). Qt looks
// for a break to the end of such a run for every line it wraps, which costs
// time quadratic in the run's length: a quarter of a mebibyte takes seconds,
// one mebibyte minutes. While the text holds such a run the view wraps
// anywhere, which breaks the run exactly where word-boundary wrapping would;
// when the whole text is replaced by one without, word-boundary wrapping
// comes back. (White space, punctuation and symbols such as the "/" of
// base64 are places to break, so ordinary texts never switch.)
class LongLineWrapGuard : public QObject
{
    Q_OBJECT

public:
    // Runs longer than this switch the view to wrapping anywhere.
    static constexpr int longestWrappedRun = 1000;

    // Watches the view's document; owned by the view.
    explicit LongLineWrapGuard(QPlainTextEdit* view);

    // True when the characters from..from+length of the document hold a run
    // of more than `limit` letters and digits. Reads only lines longer than
    // the limit, and stops at the first such run.
    static bool holdsRunLongerThan(const QTextDocument* document, int from, int length, int limit);

    // A letter or a digit: what makes up a run.
    static bool continuesRun(QChar c)
    {
        const char16_t code = c.unicode();
        if (code < 0x80) {
            const char16_t lower = code | 0x20;
            return (code >= u'0' && code <= u'9') || (lower >= u'a' && lower <= u'z');
        }
        return c.isLetterOrNumber();
    }

    // Tells the view's guard, if it has one, whether the text about to come
    // in with the view's next change holds a run longer than the limit, as
    // the inserting code found while it went over the text. The guard then
    // reads only where the text meets what was there: reading a large text
    // in one piece would keep the window for a tenth of a second and more.
    // Only for a change that is sure to come (a text that is not empty).
    static void noteNextInsertion(QPlainTextEdit* view, bool holdsLongRun);

private:
    void onContentsChange(int from, int charsRemoved, int charsAdded);

    std::optional<bool> m_nextInsertionHoldsLongRun;

    QPlainTextEdit* m_view;
    QTextOption::WrapMode m_preferredMode;
};

} // namespace vornik::panels
