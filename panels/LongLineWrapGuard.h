#pragma once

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

private:
    void onContentsChange(int from, int charsRemoved, int charsAdded);

    QPlainTextEdit* m_view;
    QTextOption::WrapMode m_preferredMode;
};

} // namespace vornik::panels
