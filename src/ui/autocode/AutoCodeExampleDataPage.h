#pragma once

#include "remote/AutoCodeExampleModel.h"
#include "ui/autocode/ExampleActions.h"

#include <QPointer>
#include <QScrollArea>

namespace fenx {
class AppWriterRepository;
class Services;
} // namespace fenx

namespace fenx::ui {

class ExampleCard;
class GrowingColumn;

// The gallery's list: one card per example, 10 apart. "删除" and "置顶" change the list at once and are
// then sent to the backend, whose answer is told as a toast; "完整预览" and the title open the share page
// in the browser; "分享" and the prompt are copied. Cards are made a batch at a time as the list is
// scrolled towards its end, so however many entries the backend sends, the page opens at once.
class AutoCodeExampleDataPage final : public QScrollArea {
    Q_OBJECT
public:
    AutoCodeExampleDataPage(AutoCodeExampleModel model, bool isRecommend, Services& services,
                            AppWriterRepository& backend, QString userId, QWidget* parent = nullptr);

    const QList<AutoCodeExample>& examples() const { return m_examples; }
    QList<ExampleCard*> cards() const;
    void act(const AutoCodeExample& example, ExampleAction action);

private:
    ExampleCard* makeCard(qsizetype index, QWidget* parent);
    void copy(const QString& text, const QString& told, double seconds);

    QList<AutoCodeExample> m_examples;
    bool m_isRecommend;
    Services& m_services;
    QPointer<AppWriterRepository> m_backend;
    QString m_userId;
    QWidget* m_content;
    GrowingColumn* m_cards;
};

} // namespace fenx::ui
