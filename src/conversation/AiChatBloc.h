#pragma once

#include "account/UserState.h"
#include "autocode/AutoCodeContext.h"
#include "chat/AiChatState.h"
#include "chat/OpenAiRepository.h"
#include "remote/CoinModels.h"
#include "util/Lifetime.h"
#include "util/StateHolder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <exception>
#include <functional>
#include <optional>

namespace fenx {

class AppWriterRepository;
class Preferences;

// The chat controller: the current conversation and its stored rows, the saved sessions, the chat
// parameters; answering questions (checks, key, context, streamed request, charges, resend) and the
// session operations. Everything runs on the UI event loop; nothing is thrown to the screens.
class AiChatBloc final : public QObject, public StateHolder<AiChatState> {
    Q_OBJECT
public:
    // The balances after a charge.
    using OnCost = std::function<void(const Coin& coin)>;
    // An answer has been received (also a cancelled part of one).
    using OnSuccess =
        std::function<void(int totalTokens, double multiple, bool useGPT4, const QString& answer)>;
    // Asks the caller to send the question again, after storing key when it is not empty. The task ends
    // when the resent question has ended.
    using OnResend = std::function<QCoro::Task<>(QString key, QString question, bool flag)>;
    // With true: charge and log the part of an answer that arrived.
    using OnErrorFinal = std::function<void(bool flag)>;

    static const QString kGreeting;

    explicit AiChatBloc(AppWriterRepository& appWriter, QObject* parent = nullptr);

    // --- answering
    QCoro::Task<> send(QString question, OnCost onCost, OnSuccess onSuccess, UserState userState,
                       bool autoResend = false, OnResend onResend = {});
    void cancelSend();
    // The view has written out the last answer.
    void typeDone();
    void sayHello();
    void system(const QString& text, int subType = 0);
    // A question that is not sent (the help menu's).
    void askSystem(const QString& text);
    void sayNoKey();
    void onsetKeySuccess();
    // Names the conversation in request logs: user id, session time and session id.
    QString requestSessionId() const;
    OpenAiRepository& openAi() { return m_openAi; }
    AutoCodeContext& autoCode() { return m_autoCode; }

    // --- sessions
    QCoro::Task<> init();
    // The stored conversation has been loaded; messages added before then would be lost.
    bool isInitialized() const { return m_initialized; }
    void saveSessionAndNewSession(const QString& title);
    void useSession(const QList<Message>& messages);
    void deleteSession(qint64 id);
    void deleteAllSession();
    void editSessionTitle(qint64 id, const QString& title);
    void clear();
    // Deletes one message of the current conversation (at least one stays).
    void deleteMessage(const Message& message);
    // Cuts the conversation back to the question of answer; the question, or none.
    std::optional<Message> clearToMessageQuestion(const Message& answer);
    // A code-generation answer edited by hand: its files are made again from the new content.
    void changeMessage(const Message& message);
    void select(const Message& message);
    void cancelSelect();
    void updateConfig(std::optional<int> contextSize, std::optional<int> maxFenxCoinHintSize,
                      std::optional<int> maxTokens, double temperature);
    QCoro::Task<> fetchAliOSSData(bool force = false);
    qint64 currentSessionId() const { return m_sessionId; }
    // Imports the saved sessions of a backup file below the current conversation, which stays current.
    // The reason, with nothing changed, when the file cannot be imported; "" on success.
    QString importData(const QString& file);

    // --- storing
    // Inserts a row for message under the current session (created now), then appends it or puts it in
    // place of the last entry, and republishes when needEmit. In place of the answer in progress, the
    // message is written over that answer's row instead.
    void lastMessageSave(Message message, bool needAdd = true, bool needEmit = true);
    // Rewrites the stored row and the list entry with message's generateId.
    void lastMessageUpdate(const Message& message);

signals:
    void initialized();

private:
    struct Request; // the working values of one question

    QCoro::Task<> visitorRoad(std::shared_ptr<Request> request);
    // The code-generation road: the driver answers with files made from the model's answer.
    QCoro::Task<OpenAiAnswer> autoCodeAnswer(QString question, QString key, QString baseUrl, bool useGPT4,
                                             OpenAiRepository::PreCost onPreCost,
                                             OpenAiRepository::OnUpdate onUpdate);
    QCoro::Task<> handleStreamRequestError(QString marker, UserState userState, OnResend onResend,
                                           QString question, bool useGPT4, OnErrorFinal onErrorFinal);
    QCoro::Task<> handleRequestError(UserState userState, std::exception_ptr error, OnResend onResend,
                                     QString question, bool usePrivateKey, QString key, bool useGPT4);
    void handleCancel(const OnErrorFinal& onErrorFinal);
    // Charges tokens × multiple unless the private key is used without GPT-4; not awaited.
    void cost(const UserState& userState, qint64 tokens, double multiple, const OnCost& onCost);
    // Changes the list in memory only, and republishes (append) or leaves that to the caller.
    void append(const Message& message);
    void replaceLast(const Message& message);
    void putAnswerUpdate(const OpenAiAnswer& answer, int multiple);
    // Stores the growing answer entry (its createAt set to its row's); see AiChatAnswerRow.cpp.
    void storeStreamed(Message& message);
    // Stores message in place of the last entry: over the row of the answer in progress when that is
    // the entry replaced (message then takes over its generateId), else as a new row.
    void storeReplacingLast(Message& message);
    Preferences& store() const;

    AppWriterRepository& m_appWriter;
    OpenAiRepository m_openAi;
    AutoCodeContext m_autoCode;
    qint64 m_sessionId = 0;
    qint64 m_sessionTime = 0;
    // A greeting asked for before the conversation is loaded waits for it.
    bool m_initialized = false;
    // Last, so it ends before the stream's network manager aborts its replies on the way out.
    Lifetime m_lifetime;
    bool m_helloPending = false;
    // The stored row of the answer in progress, so that a killed program keeps what has arrived.
    struct StreamedRow {
        QString generateId;
        qint64 sessionId = 0;
        qint64 createAt = 0;
        qint64 writtenAt = 0; // the clock's time of the last write
    };
    std::optional<StreamedRow> m_streamed;
};

} // namespace fenx
