/*
 * Builds modal dialogs around a panel, dims the window beneath them and closes them from inside
 * the panel. plainDialog makes the frame and attaches the dimming; stickyDialog adds a filter that
 * refuses Escape and close requests. Both helpers are event filters parented to the dialog, so
 * they are deleted with it.
 */
#include "ui/kit/DialogSupport.h"

#include "ui/kit/ModalCover.h"
#include "ui/kit/Theme.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace fenx::ui {

void closeDialogOf(QWidget* context, bool accepted)
{
    if (!context)
        return;
    QWidget* window = context->window();
    // A dialog is ended with done() because close() sends a Close event, which StayOpen refuses.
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
            // Returning true is not enough: QWidget::close() looks at the event's accepted flag
            // and would still close the dialog.
            event->ignore();
            return true;
        }
        // Stopped here before QDialog's own key handler, which rejects the dialog on Escape.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// The dimmed cover under a dialog: it holds no sheet, and presses on it (which a modal dialog keeps from
// the window anyway) change nothing.
class DialogBackdrop final : public ModalCover {
public:
    explicit DialogBackdrop(QWidget* window)
    {
        setObjectName(QStringLiteral("dialogBackdrop"));
        coverWindow(window);
    }

protected:
    QRect sheetGeometry(const QSize&) const override { return {}; }
    void mousePressEvent(QMouseEvent*) override {}
};

// Lays the backdrop under its dialog while the dialog is shown.
class BackdropWhileShown final : public QObject {
public:
    explicit BackdropWhileShown(QDialog* dialog)
        : QObject(dialog)
    {
        dialog->installEventFilter(this);
    }
    // Takes the cover away when the dialog is deleted, even if no Hide event reached the filter.
    ~BackdropWhileShown() override { removeBackdrop(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Cast only on Show: events also arrive while the dialog is being destroyed, no longer a widget.
        if (event->type() == QEvent::Show && !m_backdrop) {
            // A dialog without a parent has no window to dim. The m_backdrop test above keeps a
            // repeated Show from stacking a second cover.
            if (QWidget* parent = static_cast<QWidget*>(watched)->parentWidget())
                m_backdrop = new DialogBackdrop(parent->window());
        } else if (event->type() == QEvent::Hide) {
            removeBackdrop();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void removeBackdrop()
    {
        if (m_backdrop)
            m_backdrop->dismiss();
        m_backdrop = nullptr;
    }

    // Becomes null by itself if the cover is deleted elsewhere, so removeBackdrop dismisses only a
    // live one.
    QPointer<DialogBackdrop> m_backdrop;
};

} // namespace

void dimBehind(QDialog* dialog)
{
    new BackdropWhileShown(dialog);
}

QDialog* stickyDialog(QWidget* content, QWidget* parent)
{
    QDialog* dialog = plainDialog(content, parent);
    dialog->installEventFilter(new StayOpen(dialog));
    return dialog;
}

QDialog* plainDialog(QWidget* content, QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    // Closing deletes the dialog, so a caller that keeps the returned pointer needs a guard such
    // as QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    theme::followStyleSheet(dialog, [] {
        return QStringLiteral("QDialog { background: %2; border-radius: %1px; }")
            .arg(theme::kDialogRadius)
            .arg(theme::tokens().surface.name());
    });
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog follows its panel's size hint as that changes, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
    dimBehind(dialog);
    return dialog;
}

} // namespace fenx::ui
