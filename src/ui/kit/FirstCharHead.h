#pragma once

#include <QString>
#include <QWidget>

namespace fenx::ui {

// A dark round badge with the first character of a name, upper-cased.
class FirstCharHead final : public QWidget {
    Q_OBJECT
public:
    FirstCharHead(const QString& text, int size, QWidget* parent = nullptr);

    void setText(const QString& text);
    // What the badge shows; empty for an empty name.
    QString letter() const { return m_letter; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_letter;
};

} // namespace fenx::ui
