#pragma once

#include <QLineEdit>

namespace fenx::ui {

// A filled single-line field 40 high whose hint is drawn in its own grey font, so the hint may be smaller
// than the text; its border takes the primary colour while focused.
class ConfigField final : public QLineEdit {
public:
    ConfigField(const QString& text, const QString& hint, int textPixels, int radius,
                QWidget* parent = nullptr);

    const QString& hint() const { return m_hint; }
    // Masks the text with "•" (and keeps input methods from learning or substituting it) while hidden.
    void setTextHidden(bool hidden);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_hint;
};

} // namespace fenx::ui
