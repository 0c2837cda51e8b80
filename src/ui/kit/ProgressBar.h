#pragma once

#include <QWidget>

namespace fenx::ui {

// A thin rounded bar: a grey track filled in the primary colour up to the share done.
class ProgressBar final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    // share from 0 to 1.
    void setShare(double share);
    double share() const { return m_share; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share = 0;
};

} // namespace fenx::ui
