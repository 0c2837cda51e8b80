/*
 * Turns one AutoCode request into a completion plan and runs it on the chat stream. Fee factor,
 * token limit, timeouts and answer shape come from the current remote configuration, read anew for
 * each request. The finished text is then copied into both result fields.
 */
#include "autocode/AutoCodeRepository.h"

#include "remote/Services.h"

namespace fenx {

AutoCodeRepository::AutoCodeRepository(Services& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_stream(services)
{}

void AutoCodeRepository::cancelRequest()
{
    m_stream.cancel();
}

QCoro::Task<OpenAiAnswer> AutoCodeRepository::chatStream(QString key, PreCost onPreCost, OnUpdate onUpdate,
                                                         nlohmann::ordered_json messages, QString baseUrl,
                                                         bool useGPT4, QString model)
{
    // param refers into this configuration, so remote has to stay in scope as long as param is
    // used.
    const auto remote = m_services.remote.current();
    const AutoCodeParam& param = remote->autoCodeParam;

    CompletionPlan plan;
    plan.messages = std::move(messages);
    plan.factor = useGPT4 ? param.gpt4AutoCodeStreamFee : param.gpt35AutoCodeStreamFee;
    plan.streamLimit = useGPT4 ? remote->streamUsedMaxTokenLimitGPT4 : remote->streamUsedMaxTokenLimitGPT35;
    plan.headTimeoutMs = remote->networkParam.streamRequestTimeOutMil;
    plan.gapTimeoutMs = remote->networkParam.streamReceiveTimeOutMil;
    plan.totalTimeoutMs = remote->networkParam.streamTotalTimeOutMil;
    // A model named by the caller replaces only the name; the fee factor and the token limit above
    // still follow useGPT4.
    if (model.isEmpty())
        model = useGPT4 ? m_services.texts.getModelName(QStringLiteral("kGPT4ModelBigKey"),
                                                        QStringLiteral("gpt-4-0613"))
                        : m_services.texts.getModelName(QStringLiteral("kGPT35TurboBigModelKey"),
                                                        QStringLiteral("gpt-3.5-turbo-16k-0613"));
    // Built after the model name is settled and captured by copy. The function ignores its number,
    // so each call gives the same model, budget and temperature.
    const CompletionPlan::Shape shape{model, param.maxToken, param.temperature};
    // The plan asks for the shape more than once, so each call returns a copy.
    // NOLINTNEXTLINE(performance-no-automatic-move)
    plan.shape = [shape](int) { return shape; };

    OpenAiAnswer answer =
        co_await m_stream.run(std::move(plan), std::move(onPreCost), std::move(onUpdate), baseUrl, key);
    // The files are cut from the real result; here it is the whole answer (or the marker).
    answer.realResult = answer.showResult;
    co_return answer;
}

} // namespace fenx
