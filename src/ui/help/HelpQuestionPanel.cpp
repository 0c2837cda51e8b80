/*
 * Turns two kinds of service texts into two clickable lists behind a tab bar. The entries are read
 * once, in the constructor, so later changes to the table don't show up in an open panel. A tab's
 * index is also the index of its page: 0 for prompts, 1 for questions. A click maps the row back
 * to its entry, calls the callback if there is one, then emits picked.
 */
#include "ui/help/HelpQuestionPanel.h"

#include "texts/SystemMessageTable.h"
#include "ui/kit/Theme.h"

#include <QFrame>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

// isPrompt is stored in each entry so that whoever receives a picked one can tell the two kinds
// apart.
QList<QAData> entriesOfKind(const SystemMessageTable& texts, const QString& kind, bool isPrompt)
{
    QList<QAData> entries;
    for (const SystemMessage& message : texts.getValidSystemMessage(kind))
        entries.append(QAData{message.question, message.answer, isPrompt});
    return entries;
}

} // namespace

// The initialisers run in the order the members are declared, and makeList needs the entries, so
// m_prompts and m_questions have to stay declared before the list pointers.
HelpQuestionPanel::HelpQuestionPanel(const SystemMessageTable& texts, OnSelect onSelect, QWidget* parent)
    : QWidget(parent)
    , m_onSelect(std::move(onSelect))
    , m_prompts(entriesOfKind(texts, QStringLiteral("prompt"), true))
    , m_questions(entriesOfKind(texts, QStringLiteral("question"), false))
    , m_tabs(new QTabBar(this))
    , m_promptList(makeList(m_prompts))
    , m_questionList(makeList(m_questions))
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_tabs->addTab(QStringLiteral("预置示例"));
    m_tabs->addTab(QStringLiteral("社区问答"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { font-size: 14px; font-weight: bold; color: %1;"
                                         " background: transparent; border: none; padding: 12px 8px;"
                                         " margin: 0 12px; }"
                                         "QTabBar::tab:selected { color: %2;"
                                         " border-bottom: 3px solid %2; border-radius: 1px; }")
                              .arg(theme::kGreyText.name(), theme::kPrimary.name()));

    auto* hairline = new QFrame(this);
    hairline->setFixedHeight(1);
    hairline->setStyleSheet(QStringLiteral("background: #E5E5E5; border: none;"));

    auto* pages = new QStackedWidget(this);
    pages->addWidget(m_promptList);
    pages->addWidget(m_questionList);
    // Bar and stack both start at index 0, so connecting after the tabs were added misses nothing.
    connect(m_tabs, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(hairline);
    layout->addWidget(pages, 1);
}

QListWidget* HelpQuestionPanel::list(int tab) const
{
    return tab == 0 ? m_promptList : m_questionList;
}

QListWidget* HelpQuestionPanel::makeList(const QList<QAData>& entries)
{
    auto* list = new QListWidget(this);
    list->setFrameShape(QFrame::NoFrame);
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(
        QStringLiteral("QListWidget { background: white; outline: none; }"
                       "QListWidget::item { padding: 12px 16px; border-bottom: 1px solid #E5E5E5;"
                       " color: #333333; }"
                       "QListWidget::item:hover { background: #F2F5FF; }"
                       "QListWidget::item:selected { background: #E8EEFF; color: #333333; }"));
    for (const QAData& entry : entries)
        list->addItem(entry.question + QStringLiteral("  →"));
    // The lambda holds its own copy of the entries and looks them up by row, as the item text has
    // an arrow added. Rows match entries only while the list keeps the order it was filled in.
    connect(list, &QListWidget::itemClicked, this, [this, list, entries](QListWidgetItem* item) {
        const QAData entry = entries.value(list->row(item));
        if (m_onSelect)
            m_onSelect(entry);
        emit picked(entry);
    });
    return list;
}

} // namespace fenx::ui
