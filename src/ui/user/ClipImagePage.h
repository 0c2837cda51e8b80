#pragma once

#include <QString>
#include <QWidget>

class QToolButton;

namespace fenx {
class UserBloc;
}

namespace fenx::ui {

class ClipArea;

// "裁剪": the picked picture moved and zoomed under a square frame; the check mark saves the framed part
// as the signed-in user's new avatar (a 100 × 100 PNG in the application's support folder) and leaves.
class ClipImagePage final : public QWidget {
    Q_OBJECT
public:
    // Pictures are kept at most this many pixels on their long side.
    static constexpr int kMaxPictureSide = 4096;

    // file: the picked picture's path.
    ClipImagePage(UserBloc& user, QString file, QWidget* parent = nullptr);

    ClipArea* area() const { return m_area; }
    QToolButton* confirmButton() const { return m_confirm; }

public slots:
    // Saves the avatar, hands it to the user state and leaves the page; a failed write is reported and
    // the page stays.
    void confirm();

signals:
    // The new avatar has been written to path and given to the user state.
    void saved(QString path);

private:
    void load(QString file);

    UserBloc& m_user;
    ClipArea* m_area;
    QToolButton* m_confirm;
};

} // namespace fenx::ui
