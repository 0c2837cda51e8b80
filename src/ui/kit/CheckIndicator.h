#pragma once

#include <QWidget>

namespace fenx::ui {

// The round selection mark of select mode: a blue disc with a white check when selected, an empty grey
// ring otherwise.
class CheckIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit CheckIndicator(bool selected = false, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected;
};

} // namespace fenx::ui
