/*
 * Builds a form of four numeric rows from the chat controller's current configuration and writes
 * the entries back when the save button is clicked. The constructor turns each stored number into
 * the starting text of its row, so a configuration changed elsewhere later does not reach a form
 * that is already open. On save the four texts go through checkChatParameters, which yields either
 * a warning or a complete set of parameters. The controller therefore receives all four values or
 * none.
 */
#include "ui/settings/OpenAiSettingPanel.h"

#include "remote/Services.h"

#include "conversation/AiChatBloc.h"
#include "platform/AppContext.h"
#include "remote/AnalyticsNames.h"
#include "remote/LoggingUploader.h"
#include "texts/SystemMessageTable.h"
#include "ui/settings/ChatParameterCheck.h"
#include "ui/settings/ConfigInput.h"
#include "ui/settings/SettingsParts.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kFieldRadius = 12;
constexpr int kRowSpacing = 18;
constexpr int kSideMargin = 20;

// One parameter row; its label and explanation come from the replaceable texts.
ConfigInput* parameterRow(const SystemMessageTable& texts, const QString& text, const ParameterRange& range,
                          const QString& labelKey, const QString& label, const QString& infoKey,
                          const QString& info, QWidget* parent)
{
    // The range only supplies the hint text here; the limits are applied when save() hands the
    // typed text to checkChatParameters.
    return new ConfigInput(text, ConfigInput::Keyboard::Numeric,
                           texts.randomOneCopywritingMessage(labelKey, label), range.hint(),
                           texts.randomOneCopywritingMessage(infoKey, info), kFieldRadius, parent);
}

} // namespace

OpenAiSettingPanel::OpenAiSettingPanel(AiChatBloc& chat, QWidget* parent)
    : QWidget(parent)
    , m_chat(chat)
{
    const OpenAiConfig config = chat.state().openAiConfig;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // On phones the page's bar carries the title.
    if (!isPhone(m_chat.services().platform.os)) {
        column->addWidget(panelHeading(QStringLiteral("对话参数配置"), this));
        column->addWidget(panelDivider(this));
    }

    // Made without a parent because scrollingRows passes it to a QScrollArea, which takes
    // ownership. The four inputs are its children and go with it.
    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(kSideMargin, 16, kSideMargin, 16);
    rowColumn->setSpacing(kRowSpacing);
    m_contextSize =
        parameterRow(m_chat.services().texts, QString::number(config.contextSize), ranges::kContextSize,
                     QStringLiteral("kContextSizeCLabelKey"), QStringLiteral("设置 上下文联想消息条数"),
                     QStringLiteral("kContextSizeCInfoKey"),
                     QStringLiteral("数值越大，zu能联想的历史消息越多，扣除的铎值也越多。"), rows);
    m_coinHint = parameterRow(m_chat.services().texts, QString::number(config.maxFenxCoinHintSize),
                              ranges::kMaxFenxCoinHintSize, QStringLiteral("kMaxFenxCoinHintSizeCLabelKey"),
                              QStringLiteral("设置 铎值大额扣费提示数量"),
                              QStringLiteral("kMaxFenxCoinHintSizeCInfoKey"),
                              QStringLiteral("每次回复如果达到扣费限额，将会弹窗提示，不会阻止使用。"), rows);
    m_maxTokens = parameterRow(
        m_chat.services().texts, QString::number(config.maxTokens), ranges::kMaxTokens,
        QStringLiteral("kMaxTokenCLabelKey"), QStringLiteral("设置 MaxToken"),
        QStringLiteral("kMaxTokenCInfoKey"),
        QStringLiteral("数值越大，单次回复内容越多。1000 token大约 500 中文字，默认为 2048。"), rows);
    // Temperature is a fraction such as 0.7, so its text comes from temperatureText and not from
    // QString::number as in the other three rows.
    m_temperature = parameterRow(m_chat.services().texts, temperatureText(config.temperature),
                                 ranges::kTemperature, QStringLiteral("kTemperatureCLabelKey"),
                                 QStringLiteral("设置 Temperature"), QStringLiteral("kTemperatureCInfoKey"),
                                 QStringLiteral("数值越大，回答越随机，默认为 0.7。"), rows);
    for (ConfigInput* row : {m_contextSize, m_coinHint, m_maxTokens, m_temperature})
        rowColumn->addWidget(row);
    // Takes up the spare height when the scroll area is taller than the rows, so they stay
    // together at the top instead of spreading out.
    rowColumn->addStretch(1);

    column->addWidget(scrollingRows(rows, this), 1);

    // Outside the scrolling rows, so it stays in reach.
    m_save = primaryStadiumButton(QStringLiteral("保存设置"), this);
    auto* buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(kSideMargin, 10, kSideMargin, 15);
    buttonRow->addWidget(m_save);
    column->addLayout(buttonRow);
    connect(m_save, &QPushButton::clicked, this, &OpenAiSettingPanel::save);
}

void OpenAiSettingPanel::save()
{
    // The order must be context size, coin hint, max tokens, temperature. All four are plain
    // strings, so two swapped entries would still compile and be checked against the wrong range.
    const auto checked = checkChatParameters(
        {m_contextSize->text(), m_coinHint->text(), m_maxTokens->text(), m_temperature->text()});
    // The result holds either a warning text or the parsed parameters. Returning here leaves the
    // controller unchanged and the typed text in the fields, ready to be corrected.
    if (const auto* warning = std::get_if<QString>(&checked)) {
        m_chat.services().notify(Notifier::Kind::Warning, *warning);
        return;
    }
    // std::get throws if the other alternative is held, so this must stay after the warning branch
    // has returned.
    const ChatParameters& parameters = std::get<ChatParameters>(checked);
    m_chat.updateConfig(parameters.contextSize, parameters.maxFenxCoinHintSize, parameters.maxTokens,
                        parameters.temperature);
    m_chat.services().notify(Notifier::Kind::Success, QStringLiteral("保存成功，配置已生效！"));
    m_chat.services().logging.onEvent(umeng::kSetParameter, umeng::kSetParameterPage);
    // On other platforms the panel stays open after a save and still shows the entered values.
    if (isPhone(m_chat.services().platform.os))
        emit closeRequested();
}

} // namespace fenx::ui
