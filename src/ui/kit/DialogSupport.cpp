/*
 * Wraps a panel in a modal dialog and lets code inside the panel end it. stickyDialog takes the
 * result of plainDialog and puts an event filter on it; closeDialogOf still gets through, because
 * it ends a dialog with done() and not with a close request.
 */
#include "ui/kit/DialogSupport.h"

#include "ui/kit/Theme.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace fenx::ui {

void closeDialogOf(QWidget* context, bool accepted)
{
    if (!context)
        return;
    QWidget* window = context->window();
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(accepted ? QDialog::Accepted : QDialog::Rejected);
    else
        window->close();
}

namespace {

class StayOpen final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            // The event starts out accepted, and returning true alone would leave it so, which
            // lets the window close.
            event->ignore();
            return true;
        }
        // QDialog turns Escape into reject(), so the key must be stopped before it gets there.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QDialog* stickyDialog(QWidget* content, QWidget* parent)
{
    QDialog* dialog = plainDialog(content, parent);
    // As a child of the dialog the filter is deleted with it.
    dialog->installEventFilter(new StayOpen(dialog));
    return dialog;
}

QDialog* plainDialog(QWidget* content, QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setStyleSheet(
        QStringLiteral("QDialog { background: white; border-radius: %1px; }").arg(theme::kDialogRadius));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // Ties the dialog to the panel's size hint, so it follows the panel and cannot be resized by
    // hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
    return dialog;
}

} // namespace fenx::ui
