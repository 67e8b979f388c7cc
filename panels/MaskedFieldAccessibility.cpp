/*
 * Hooks into Qt's accessibility layer in two places. An interface factory answers queries about a
 * PasswordField from its shown text, and an update handler rewrites the text events of QLineEdit
 * objects on their way out. An event runs through maskTextEvents, which replaces its strings where
 * needed, and then through passOn, which hands it to the earlier handler or back to Qt. Both
 * functions rely on previousHandler, which is set when the handler is installed.
 */
#include "panels/MaskedFieldAccessibility.h"

#include "panels/PasswordField.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace vornik::panels {

namespace {

// The password field as assistive technology sees it: an editable text
// whose text is what the field shows.
class PasswordFieldAccessibility : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit PasswordFieldAccessibility(PasswordField* field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The text interface is a second base class at its own address, so the cast must adjust
        // the pointer before it becomes a void*.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        // Worked out anew for each query, so a change of echo mode shows at the next one.
        state.passwordEdit = field()->echoMode() != QLineEdit::Normal;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return field()->shownText();
        return QAccessibleWidget::text(kind);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, index 0; for anything else both offsets stay 0.
        if (selectionIndex != 0 || !field()->hasSelectedText())
            return;
        *startOffset = field()->selectionStart();
        *endOffset = *startOffset + field()->selectionLength();
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        // With only one selection to hold, adding one replaces the current one.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // Takes an end offset but passes on a length: 2 to 5 becomes three characters from 2.
        if (selectionIndex == 0)
            field()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }

    QString text(int startOffset, int endOffset) const override
    {
        // A reversed range must stop here: 5 to 4 would give mid a length of -1, which means
        // everything up to the end.
        if (startOffset > endOffset)
            return {};
        return field()->shownText().mid(startOffset, endOffset - startOffset);
    }
    // Counted on the same string that text() cuts from, so offsets and count agree.
    int characterCount() const override { return int(field()->shownText().size()); }

    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint& point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    PasswordField* field() const { return static_cast<PasswordField*>(widget()); }
};

QAccessibleInterface* passwordFieldAccessibility(const QString& className, QObject* object)
{
    // Returning null lets Qt go on to other factories; the name check is also what makes the cast
    // below valid.
    if (className != QLatin1String(PasswordField::staticMetaObject.className()))
        return nullptr;
    return new PasswordFieldAccessibility(static_cast<PasswordField*>(object));
}

// A handler that was there before ours; it gets every event we pass on.
QAccessible::UpdateHandler previousHandler = nullptr;

void maskTextEvents(QAccessibleEvent* event);

// Passes the event on to where it would have gone without our handler.
void passOn(QAccessibleEvent* event)
{
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    // The platform's bridge hears of an event only while no handler is
    // installed: ours steps aside for this one. (On the way round, an
    // accessible table takes in a change of its model a second time; it
    // rebuilds its cells from their model indexes, so that changes nothing.)
    QAccessible::installUpdateHandler(nullptr);
    // With our handler still installed, this call would enter maskTextEvents again and recurse
    // without end.
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(maskTextEvents);
}

QString maskOf(const QLineEdit* field, qsizetype length)
{
    return QString(length, PasswordField::maskCharacter(field));
}

void maskTextEvents(QAccessibleEvent* event)
{
    const QAccessible::Event type = event->type();
    const bool textChange = type == QAccessible::TextInserted || type == QAccessible::TextRemoved ||
                            type == QAccessible::TextUpdated;
    // Null for other events and for objects that are not line edits; those go on unchanged.
    const auto* field = textChange ? qobject_cast<const QLineEdit*>(event->object()) : nullptr;
    if (!field || field->echoMode() == QLineEdit::Normal) {
        passOn(event);
        return;
    }
    // Even a masked event would tell how many characters were typed, so it is dropped.
    if (field->echoMode() == QLineEdit::NoEcho)
        return;
    QObject* object = event->object();
    switch (type) {
    case QAccessible::TextInserted: {
        const auto* inserted = static_cast<const QAccessibleTextInsertEvent*>(event);
        // The mask is as long as the text, so positions stay valid: "abc" inserted at 4 becomes
        // three mask characters at 4.
        QAccessibleTextInsertEvent masked(object, inserted->changePosition(),
                                          maskOf(field, inserted->textInserted().size()));
        masked.setCursorPosition(inserted->cursorPosition());
        passOn(&masked);
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<const QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent masked(object, removed->changePosition(),
                                          maskOf(field, removed->textRemoved().size()));
        masked.setCursorPosition(removed->cursorPosition());
        passOn(&masked);
        break;
    }
    // Only TextUpdated gets here, as the check above admits three types. Old and new text are
    // masked separately, each at its own length.
    default: {
        const auto* updated = static_cast<const QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent masked(object, updated->changePosition(),
                                          maskOf(field, updated->textRemoved().size()),
                                          maskOf(field, updated->textInserted().size()));
        masked.setCursorPosition(updated->cursorPosition());
        passOn(&masked);
        break;
    }
    }
}

} // namespace

void maskHiddenFieldsForAssistiveTechnology()
{
    // The static runs this once. A second installation would return maskTextEvents as its own
    // previous handler, and passOn would then call it forever.
    static const bool installed = [] {
        QAccessible::installFactory(passwordFieldAccessibility);
        previousHandler = QAccessible::installUpdateHandler(maskTextEvents);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace vornik::panels
