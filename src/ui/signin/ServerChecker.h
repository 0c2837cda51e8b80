#pragma once

#include <QWidget>

namespace fenx {
class Preferences;
}

namespace fenx::ui {

class CheckCircle;

// The agreement line under the sign-in forms: a check circle, "我已阅读并同意" and the link
// "《用户协议和个人隐私保护》". A tap on the circle or elsewhere on the line toggles the acceptance; a tap on
// the link asks for the agreement page. The acceptance starts from the stored "isAcceptServer".
class ServerChecker final : public QWidget {
    Q_OBJECT
public:
    explicit ServerChecker(const Preferences& preferences, QWidget* parent = nullptr);

    bool accepted() const { return m_accepted; }
    CheckCircle* circle() const { return m_circle; }

signals:
    void agreementRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setAccepted(bool accepted);

    bool m_accepted;
    CheckCircle* m_circle;
};

} // namespace fenx::ui
