#pragma once

#include "account/UserState.h"
#include "autocode/AutoCodeContext.h"
#include "chat/AiChatState.h"
#include "chat/OpenAiRepository.h"
#include "conversation/ConversationStore.h"
#include "remote/CoinModels.h"
#include "util/Lifetime.h"
#include "util/StateHolder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <exception>
#include <functional>
#include <optional>

namespace fenx {

class Services;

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
    // The question to send again, after storing key when it is not empty.
    struct Resend {
        QString key;
        QString question;
    };
    // Asks the caller to send a question again; the task ends when the resent question has ended.
    using OnResend = std::function<QCoro::Task<>(Resend resend)>;

    static const QString kGreeting;

    AiChatBloc(Services& services, AppWriterRepository& appWriter, QObject* parent = nullptr);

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
    Services& services() const { return m_services; }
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
    qint64 currentSessionId() const { return m_store.sessionId(); }
    // Imports the saved sessions of a backup file below the current conversation, which stays current,
    // on a thread of its own: the window stays responsive whatever the file's size. progress hears the
    // share of the file imported now and then; done hears "" once the sessions are in the state, or the
    // reason nothing changed. Neither is called once the controller is gone; an import still running
    // is then rolled back. A snapshot of the database is taken first, so the import can be undone; one
    // that fails is logged and does not hold the import up.
    void importData(const QString& file, std::function<void(double share)> progress,
                    std::function<void(const QString& problem)> done);
    // Writes a backup of the saved sessions into directory on a thread of its own: the window stays
    // responsive whatever the history's size. progress hears the share written now and then; done hears
    // the result (failed with the reason when the backup cannot start), then backupEnded is emitted.
    // Neither is called once the controller is gone; a backup still running then leaves no file.
    void backUp(const QString& directory, std::function<void(double share)> progress,
                std::function<void(const BackupResult& result)> done);

    // --- reading the saved history
    // Saved sessions by title and messages by content (the current conversation's too); none when the
    // search fails.
    std::optional<QList<SearchHit>> searchHistory(const QString& text);
    // The messages of a saved session, oldest first, as read back (status success). Throws DbError.
    QList<Message> sessionMessages(qint64 sessionId);

    // --- storing
    // Inserts a row for message under the current session (created now), then appends it or puts it in
    // place of the last entry, and republishes when needEmit. In place of the answer in progress, the
    // message is written over that answer's row instead. A row that cannot be stored is told to the person
    // (a full disk apart from other failures); the entry stays in view.
    void lastMessageSave(Message message, bool needAdd = true, bool needEmit = true);
    // Rewrites the stored row and the list entry with message's generateId.
    void lastMessageUpdate(const Message& message);

signals:
    void initialized();
    // A backup started by backUp has ended, after its done.
    void backupEnded();

private:
    // How one question is answered on its road: the key, the model, what it costs and who hears of it.
    struct AnswerPlan;
    // What one request came to.
    struct AnswerOutcome;

    // The visitor's road: a private key, no coins.
    QCoro::Task<> answerAsVisitor(std::shared_ptr<AnswerPlan> plan);
    // One request for the question, shared by the signed-in and visitor roads: the placeholder, the
    // context, the streamed (or code-generation) request with its progress shown.
    QCoro::Task<AnswerOutcome> runAnswer(std::shared_ptr<AnswerPlan> plan);
    // What follows the request: the answer stored and charged, or the failure handled.
    QCoro::Task<> settle(std::shared_ptr<AnswerPlan> plan, AnswerOutcome outcome);
    // The code-generation road: the driver answers with files made from the model's answer. model: ""
    // for the driver's own choice.
    QCoro::Task<OpenAiAnswer> autoCodeAnswer(QString question, QString key, QString baseUrl, QString model,
                                             bool useGPT4, OpenAiRepository::PreCost onPreCost,
                                             OpenAiRepository::OnUpdate onUpdate);
    QCoro::Task<> handleStreamRequestError(QString marker, UserState userState, OnResend onResend,
                                           QString question, bool useGPT4);
    QCoro::Task<> handleRequestError(UserState userState, std::exception_ptr error, OnResend onResend,
                                     QString question, bool usePrivateKey, QString key, bool useGPT4);
    // A cancelled answer keeps what had arrived.
    void handleCancel();
    // importData once the snapshot before it has ended.
    void runImport(const QString& file, std::function<void(double share)> progress,
                   std::function<void(const QString& problem)> done);
    // Charges tokens × multiple unless the private key is used without GPT-4; not awaited.
    void cost(const UserState& userState, qint64 tokens, double multiple, const OnCost& onCost);
    // Changes the list in memory only, and republishes (append) or leaves that to the caller.
    void append(const Message& message);
    void replaceLast(const Message& message);
    void putAnswerUpdate(const OpenAiAnswer& answer, int multiple);
    // Stores message in place of the last entry (see ConversationStore::storeReplacingLast).
    void storeReplacingLast(Message& message);
    // Runs a change of the stored history; when the database fails it, tells the person why and gives
    // false (the change is then not stored).
    bool stored(const std::function<void()>& change);
    Preferences& store() const;

    Services& m_services;
    AppWriterRepository& m_appWriter;
    ConversationStore m_store;
    OpenAiRepository m_openAi;
    AutoCodeContext m_autoCode;
    // A greeting asked for before the conversation is loaded waits for it.
    bool m_initialized = false;
    bool m_helloPending = false;
    // Last, so it ends before the stream's network manager aborts its replies on the way out.
    Lifetime m_lifetime;
};

} // namespace fenx
