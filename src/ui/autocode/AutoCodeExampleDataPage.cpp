/*
 * Shows the examples as cards in a scroll area and carries out what the user picks on them.
 * m_examples is the list behind the view: the growing column asks makeCard for a card by its index
 * in it, and the card signals lead to act or copy. Delete and pin rewrite m_examples first,
 * rebuild the cards from it and then start a request that runs on by itself. The answer only
 * produces a toast, so an error from the backend does not put the old list back.
 */
#include "ui/autocode/AutoCodeExampleDataPage.h"

#include "remote/AppWriterRepository.h"
#include "remote/Services.h"
#include "ui/autocode/ExampleCard.h"
#include "ui/kit/GrowingColumn.h"

#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kMargin = 10;

// The revealed actions' share of a card's width.
double revealedShare(bool isRecommend, bool phone)
{
    // Four actions need more room than two. A card 600 wide reveals 480 for the user's own
    // entries, and 300 on a phone or 180 elsewhere for recommended ones.
    if (!isRecommend)
        return 0.8;
    return phone ? 0.5 : 0.3;
}

// Sends a delete or a pin; the backend's answer is told when it comes.
QCoro::Task<> sendChange(QPointer<AppWriterRepository> backend, QPointer<Services> services, QString userId,
                         AutoCodeExample example, bool deleted)
{
    if (!backend)
        co_return;
    // The parameters are held by value because this coroutine can still be waiting after act has
    // returned and the card that supplied the example is gone.
    const Result<QString> answer =
        co_await backend->autoCodeShare(userId, example.title, example.contentUrl, example.mainPrompt,
                                        example.useModel, example.md5, deleted);
    // Checked again after the wait, since the services may have been destroyed meanwhile.
    if (!services)
        co_return;
    if (answer.status)
        services->notify(Notifier::Kind::Success,
                         deleted ? QStringLiteral("删除成功!") : QStringLiteral("置顶成功!"));
    else
        services->notify(Notifier::Kind::Error, answer.msg);
}

} // namespace

AutoCodeExampleDataPage::AutoCodeExampleDataPage(AutoCodeExampleModel model, bool isRecommend,
                                                 Services& services, AppWriterRepository& backend,
                                                 QString userId, QWidget* parent)
    : QScrollArea(parent)
    , m_examples(std::move(model.autoCodeExampleList))
    , m_isRecommend(isRecommend)
    , m_services(services)
    , m_backend(&backend)
    , m_userId(std::move(userId))
    , m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(2 * kMargin);
    setWidget(m_content);
    m_cards = new GrowingColumn(this, column,
                                [this](qsizetype index, QWidget* parent) { return makeCard(index, parent); });
    // Comes last because makeCard reads m_examples and builds into the column set up above.
    m_cards->reset(m_examples.size());
}

// Searches the content's direct children on each call, so the result covers the cards made so far
// and not the examples still waiting for a later batch.
QList<ExampleCard*> AutoCodeExampleDataPage::cards() const
{
    return m_content->findChildren<ExampleCard*>(Qt::FindDirectChildrenOnly);
}

ExampleCard* AutoCodeExampleDataPage::makeCard(qsizetype index, QWidget* parent)
{
    const bool phone = isPhone(m_services.platform.os);
    auto* card = new ExampleCard(m_examples.at(index), exampleActions(m_isRecommend),
                                 revealedShare(m_isRecommend, phone), parent);
    connect(card, &ExampleCard::actionChosen, this, &AutoCodeExampleDataPage::act);
    connect(card, &ExampleCard::titleTapped, this,
            [this](const AutoCodeExample& tapped) { act(tapped, ExampleAction::Preview); });
    connect(card, &ExampleCard::promptTapped, this, [this](const AutoCodeExample& tapped) {
        copy(tapped.mainPrompt, QStringLiteral("咒语已复制!"), 2);
    });
    // One card shows its actions at a time.
    connect(card, &ExampleCard::opened, this, [this](ExampleCard* opened) {
        // Closing a card does not emit opened, so this loop cannot set itself off again.
        for (ExampleCard* other : cards())
            if (other != opened && other->isOpen())
                other->setOpen(false);
    });
    return card;
}

void AutoCodeExampleDataPage::act(const AutoCodeExample& example, ExampleAction action)
{
    switch (action) {
    case ExampleAction::Delete:
    case ExampleAction::Pin: {
        const bool deleted = action == ExampleAction::Delete;
        // Both helpers match by md5, so entries that share it are removed together, and a pin
        // leaves one of them at the top.
        m_examples = deleted ? withoutExample(m_examples, example.md5) : pinnedExample(m_examples, example);
        // The number of cards already shown is passed along so that the rebuilt list need not
        // shrink back to its first batch.
        m_cards->reset(m_examples.size(), m_cards->shown());
        sendChange(m_backend, &m_services, m_userId, example, deleted);
        return;
    }
    case ExampleAction::Preview:
        // Without a URL opener on the platform, a preview does nothing.
        if (m_services.platform.urlOpener)
            m_services.platform.urlOpener->openUrl(example.contentUrl);
        return;
    case ExampleAction::Share:
        copy(exampleShareText(example), QStringLiteral("分享链接已复制!"), 5);
        return;
    }
}

void AutoCodeExampleDataPage::copy(const QString& text, const QString& told, double seconds)
{
    if (m_services.platform.clipboard)
        m_services.platform.clipboard->setText(text);
    m_services.notify(Notifier::Kind::Success, told, seconds);
}

} // namespace fenx::ui
