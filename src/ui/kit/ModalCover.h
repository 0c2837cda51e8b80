#pragma once

#include <QWidget>

namespace fenx::ui {

class OverlayFocus;

// A dimmed cover over a whole window holding one sheet: it follows the window's size, a press on the cover
// (outside the sheet) or Escape dismisses it, and it deletes itself once closed. The keyboard stays in the
// sheet while it is open (OverlayFocus). Subclasses place the sheet.
class ModalCover : public QWidget {
    Q_OBJECT
public:
    QWidget* sheet() const { return m_sheet; }

public slots:
    // Closes the cover; the first call only says so.
    void dismiss();

signals:
    void dismissed();

protected:
    explicit ModalCover(QWidget* parent = nullptr);

    void setSheet(QWidget* sheet) { m_sheet = sheet; }
    // Lays the cover over window, follows its size from now on, and shows it on top.
    void coverWindow(QWidget* window);
    // Where the sheet goes on a cover of this size.
    virtual QRect sheetGeometry(const QSize& area) const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeSheet();

    QWidget* m_sheet = nullptr;
    OverlayFocus* m_keyboard;
    bool m_closed = false;
};

} // namespace fenx::ui
