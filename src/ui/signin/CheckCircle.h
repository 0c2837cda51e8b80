#pragma once

#include <QWidget>

namespace fenx::ui {

class CheckIndicator;

// A round mark the user taps to set or clear: empty with a border when clear, filled with a check when
// set. It keeps its own value, starting from the one given; each tap toggles it and reports the new one.
class CheckCircle final : public QWidget {
    Q_OBJECT
public:
    CheckCircle(bool value, int size, QWidget* parent = nullptr);

    bool value() const;
    // The owner's value; a different one replaces the mark's (no report).
    void setValue(bool value);

signals:
    void changed(bool value);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CheckIndicator* m_mark;
};

} // namespace fenx::ui
