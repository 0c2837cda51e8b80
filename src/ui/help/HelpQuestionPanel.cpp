/*
 * Offers two lists of ready-made entries behind tabs and reports the one clicked. The entries are
 * read from the message table once, at construction, so later changes to the table do not show in
 * an existing panel. Each list is filled from its own entries and keeps a copy for its click
 * handler, which maps the clicked row back to an entry and passes it to the callback and then to
 * the picked signal.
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

// The kind's flag travels with each entry, so whoever receives a pick can tell a prompt from a
// question without knowing which list it came from.
QList<QAData> entriesOfKind(const SystemMessageTable& texts, const QString& kind, bool isPrompt)
{
    QList<QAData> entries;
    for (const SystemMessage& message : texts.getValidSystemMessage(kind))
        entries.append(QAData{message.question, message.answer, isPrompt});
    return entries;
}

} // namespace

// Members are initialised in the order the class declares them, so m_prompts and m_questions must
// be declared before the lists that are built from them.
HelpQuestionPanel::HelpQuestionPanel(const SystemMessageTable& texts, OnSelect onSelect, QWidget* parent)
    : QWidget(parent)
    , m_onSelect(std::move(onSelect))
    , m_prompts(entriesOfKind(texts, QStringLiteral("prompt"), true))
    , m_questions(entriesOfKind(texts, QStringLiteral("question"), false))
    , m_tabs(new QTabBar(this))
    , m_promptList(makeList(m_prompts))
    , m_questionList(makeList(m_questions))
{
    theme::fillBackground(this, &theme::Tokens::surface);

    m_tabs->addTab(QStringLiteral("预置示例"));
    m_tabs->addTab(QStringLiteral("社区问答"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    // The colours are read inside the function rather than captured, so each run gives a sheet for
    // the theme of that moment. The second colour fills both %2 places, the selected tab's text
    // and its underline.
    theme::followStyleSheet(m_tabs, [] {
        return QStringLiteral("QTabBar::tab { font-size: 14px; font-weight: bold; color: %1;"
                              " background: transparent; border: none; padding: 12px 8px;"
                              " margin: 0 12px; }"
                              "QTabBar::tab:selected { color: %2;"
                              " border-bottom: 3px solid %2; border-radius: 1px; }")
            .arg(theme::tokens().textSecondary.name(), theme::tokens().primaryText.name());
    });

    auto* hairline = new QFrame(this);
    hairline->setFixedHeight(1);
    theme::followStyleSheet(hairline, [] {
        return QStringLiteral("background: %1; border: none;").arg(theme::tokens().divider.name());
    });

    auto* pages = new QStackedWidget(this);
    pages->addWidget(m_promptList);
    pages->addWidget(m_questionList);
    // Tab and page are linked by index alone, so tabs and pages must be added in the same order.
    connect(m_tabs, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(hairline);
    // The stretch gives the lists all the height that the tabs and the hairline leave.
    layout->addWidget(pages, 1);
}

QListWidget* HelpQuestionPanel::list(int tab) const
{
    // Any index other than 0 gives the question list, -1 included.
    return tab == 0 ? m_promptList : m_questionList;
}

QListWidget* HelpQuestionPanel::makeList(const QList<QAData>& entries)
{
    auto* list = new QListWidget(this);
    list->setFrameShape(QFrame::NoFrame);
    list->setWordWrap(true);
    // Long questions wrap within the width, so sideways scrolling is not needed.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theme::followStyleSheet(list, [] {
        const theme::Tokens& t = theme::tokens();
        return QStringLiteral("QListWidget { background: %1; outline: none; }"
                              "QListWidget::item { padding: 12px 16px; border-bottom: 1px solid %2;"
                              " color: %3; }"
                              "QListWidget::item:hover { background: %4; }"
                              "QListWidget::item:selected { background: %5; color: %3; }")
            .arg(t.surface.name(), t.divider.name(), t.textSoft.name(), t.hoverTint.name(),
                 t.chosenTint.name());
    });
    // Rows follow the order of entries, and the click handler relies on that: sorting, inserting
    // or removing rows later would make it pick the wrong entry.
    for (const QAData& entry : entries)
        list->addItem(entry.question + QStringLiteral("  →"));
    // The entries are captured by value, so the handler does not depend on the argument's
    // lifetime. value() returns a default entry for a row out of range instead of failing.
    connect(list, &QListWidget::itemClicked, this, [this, list, entries](QListWidgetItem* item) {
        const QAData entry = entries.value(list->row(item));
        // The callback may be empty. It runs before the signal, so it must not delete the panel
        // directly, as the panel is still used to emit afterwards.
        if (m_onSelect)
            m_onSelect(entry);
        emit picked(entry);
    });
    return list;
}

} // namespace fenx::ui
