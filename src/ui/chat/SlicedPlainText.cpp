/*
 * Feeds a long string into a plain text editor piece by piece, with m_fed marking how much of it
 * the document already holds. The constructor inserts the first slice and queues feed(), which
 * appends one slice and queues itself again until the mark reaches the end. Actions that need the
 * whole text call completeNow() first, which runs the same append step in a loop without returning
 * to the event loop.
 */
#include "ui/chat/SlicedPlainText.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

namespace fenx::ui {
namespace {

// The end of the slice that starts at from: the line break after a slice's length, or, in a line longer
// than a slice, the slice's length without splitting a surrogate pair.
qsizetype sliceEnd(const QString& text, qsizetype from)
{
    const qsizetype end = from + SlicedPlainText::kSliceCharacters;
    if (end >= text.size())
        return text.size();
    // A cut at a line break keeps lines whole. From 0 the search starts at 16384: a break at 20000
    // ends the slice at 20001, while one at 32768 or later is too far, so the cut falls at 16384,
    // or at 16385 when a surrogate pair straddles it.
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), end);
    if (lineEnd >= 0 && lineEnd - end < SlicedPlainText::kSliceCharacters)
        return lineEnd + 1;
    return text[end - 1].isHighSurrogate() ? end + 1 : end;
}

} // namespace

SlicedPlainText::SlicedPlainText(const QString& text, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_text(text)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_fed = sliceEnd(m_text, 0);
    setPlainText(m_text.first(m_fed));
    if (!complete())
        QTimer::singleShot(0, this, &SlicedPlainText::feed);
}

void SlicedPlainText::feed()
{
    appendSlice();
    if (!complete())
        QTimer::singleShot(0, this, &SlicedPlainText::feed);
}

void SlicedPlainText::appendSlice()
{
    // A feed() queued before completeNow() still fires after it; this check makes that turn do
    // nothing and keeps completed() from being emitted twice. A text that fits in the first slice
    // never emits it.
    if (complete())
        return;
    const qsizetype end = sliceEnd(m_text, m_fed);
    // Inserting through a separate cursor leaves the user's selection from being replaced by the
    // new text.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(m_text.sliced(m_fed, end - m_fed));
    m_fed = end;
    if (complete())
        emit completed();
}

void SlicedPlainText::completeNow()
{
    while (!complete())
        appendSlice();
}

int SlicedPlainText::laidOutBlocks() const
{
    int count = 0;
    // A block that has not been laid out yet has no lines, which is what tells the two kinds
    // apart.
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        if (block.layout() && block.layout()->lineCount() > 0)
            ++count;
    return count;
}

void SlicedPlainText::keyPressEvent(QKeyEvent* event)
{
    // The rest must be in before the base class handles the key, or it would act on the part fed
    // so far.
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy) ||
        event->matches(QKeySequence::MoveToEndOfDocument) ||
        event->matches(QKeySequence::SelectEndOfDocument))
        completeNow();
    QPlainTextEdit::keyPressEvent(event);
}

void SlicedPlainText::contextMenuEvent(QContextMenuEvent* event)
{
    completeNow();
    QPlainTextEdit::contextMenuEvent(event);
}

} // namespace fenx::ui
