#pragma once

#include "texts/SystemMessageTable.h"

#include "chat/QAData.h"

#include <QWidget>
#include <functional>

class QListWidget;
class QTabBar;

namespace fenx::ui {

// Ready-made prompts ("预置示例") and community questions ("社区问答") from the service's texts;
// picking one hands it to the caller and closes the panel's drawer or sheet.
class HelpQuestionPanel final : public QWidget {
    Q_OBJECT
public:
    using OnSelect = std::function<void(const QAData&)>;

    // The prompt and question entries valid now, from texts.
    explicit HelpQuestionPanel(const SystemMessageTable& texts, OnSelect onSelect = {},
                               QWidget* parent = nullptr);

    QTabBar* tabs() const { return m_tabs; }
    QListWidget* list(int tab) const;
    const QList<QAData>& entries(int tab) const { return tab == 0 ? m_prompts : m_questions; }

signals:
    // An entry was picked; the holder closes.
    void picked(const fenx::QAData& entry);

private:
    QListWidget* makeList(const QList<QAData>& entries);

    OnSelect m_onSelect;
    QList<QAData> m_prompts;
    QList<QAData> m_questions;
    QTabBar* m_tabs;
    QListWidget* m_promptList;
    QListWidget* m_questionList;
};

} // namespace fenx::ui
