// The current conversation and the saved sessions: loading, storing messages, saving, taking over,
// renaming, deleting, clearing, cutting back for regeneration, selection and the chat parameters.
#include "conversation/AiChatBloc.h"

#include "autocode/AutoCodeSteps.h"
#include "platform/AppContext.h"
#include "remote/AppWriterRepository.h"
#include "remote/GlobalRemoteConfig.h"
#include "storage/BackupFile.h"
#include "storage/LocalDb.h"
#include "storage/MessagePo.h"
#include "storage/PreferenceKeys.h"
#include "texts/SystemMessageTable.h"
#include "util/PeerJson.h"

#include <QDebug>

namespace fenx {

namespace {

const QString kNewSessionTitle = QStringLiteral("临时会话");

qint64 nowMs()
{
    return AppContext::instance().platform.clock->nowMs();
}

// Inserts a session row (id -1 lets the database choose) and gives it with the id it got.
SessionPo newSession(qint64 id = -1)
{
    SessionDao& sessions = LocalDb::instance().sessionDao();
    SessionPo row = SessionPo::newRow(kNewSessionTitle, QString(), id);
    sessions.insert(row);
    row.id = sessions.queryLastId().value_or(0);
    return row;
}

// An entry matches a given message by the same positive row id, or by the same non-empty generateId.
qsizetype findMatching(const QList<Message>& messages, const Message& wanted)
{
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const Message& entry = messages[i];
        if ((wanted.id > 0 && entry.id == wanted.id) ||
            (!entry.generateId.isEmpty() && entry.generateId == wanted.generateId))
            return i;
    }
    return -1;
}

} // namespace

QCoro::Task<> AiChatBloc::init()
{
    const auto storedConfig = store().getString(prefkeys::kOpenAiConfig);
    SessionDao& sessionDao = LocalDb::instance().sessionDao();
    QList<SessionPo> sessions = sessionDao.queryAll();
    if (sessions.isEmpty()) {
        // The first session of an installation has the id 0.
        const SessionPo first = newSession(0);
        m_sessionId = first.id;
        m_sessionTime = first.createAt;
        sessions = sessionDao.queryAll();
    } else {
        m_sessionId = sessions.first().id;
        m_sessionTime = sessions.first().createAt;
    }
    QList<Message> messages;
    for (const MessagePo& row : LocalDb::instance().messageDao().search(m_sessionId))
        messages.append(row.toMessage());

    OpenAiConfig config;
    bool haveConfig = false;
    if (storedConfig && !storedConfig->isEmpty()) {
        try {
            config = OpenAiConfig::fromJson(parsePeerJson<nlohmann::ordered_json>(storedConfig->toUtf8()));
            haveConfig = true;
        } catch (const std::exception& error) {
            qWarning().noquote() << "the stored chat parameters cannot be read:" << error.what();
        }
    }
    if (!haveConfig) {
        const RemoteOpenAiConfig& remote = GlobalRemoteConfig::current()->newOpenAiConfig;
        config.temperature = remote.temperature;
        config.maxTokens = remote.maxTokens;
        config.maxFenxCoinHintSize = remote.maxFenxCoinHintSize;
        config.contextSize = remote.contextSize;
    }
    const Lifetime::Watch alive = m_lifetime.watch();
    const auto credentials = co_await m_appWriter.fetchAliOSSData();
    if (!alive)
        co_return;

    AiChatState fresh;
    fresh.messages = ChatSession(messages);
    fresh.openAiConfig = config;
    fresh.sessions = sessions;
    fresh.aliyunOSSModel = credentials;
    publish(fresh);
    m_initialized = true;
    if (std::exchange(m_helloPending, false))
        sayHello();
    emit initialized();
}

void AiChatBloc::lastMessageSave(Message message, bool needAdd, bool needEmit)
{
    if (needAdd) {
        const MessagePo row = MessagePo::newRow(message, m_sessionId);
        LocalDb::instance().messageDao().insert(row);
        message.createAt = row.createAt;
        append(message);
    } else {
        storeReplacingLast(message);
        replaceLast(message);
    }
    if (needEmit)
        publish(state());
}

void AiChatBloc::lastMessageUpdate(const Message& message)
{
    MessagePo row = MessagePo::newRow(message, m_sessionId);
    row.createAt = message.createAt;
    LocalDb::instance().messageDao().update(row, m_sessionId);
    QList<Message> messages = state().messages.messages();
    for (Message& entry : messages) {
        if (entry.generateId == message.generateId)
            entry = message;
    }
    AiChatStateChanges changes;
    changes.messages = messages;
    publish(state().copyWith(changes));
}

void AiChatBloc::append(const Message& message)
{
    QList<Message> messages = state().messages.messages();
    messages.append(message);
    AiChatStateChanges changes;
    changes.messages = messages;
    publish(state().copyWith(changes));
}

void AiChatBloc::replaceLast(const Message& message)
{
    QList<Message> messages = state().messages.messages();
    if (messages.isEmpty())
        messages.append(message);
    else
        messages.last() = message;
    AiChatStateChanges changes;
    changes.messages = messages;
    // Published by the caller, together with whatever else it changes.
    update(state().copyWith(changes));
}

void AiChatBloc::saveSessionAndNewSession(const QString& title)
{
    const QList<Message> real = state().realMessages();
    if (real.isEmpty())
        return;
    SessionDao& sessionDao = LocalDb::instance().sessionDao();
    sessionDao.updateSession(m_sessionId, title, real.first().content);
    m_sessionId = newSession().id;
    AiChatStateChanges changes;
    changes.sessions = sessionDao.queryAll();
    changes.messages = QList<Message>();
    publish(state().copyWith(changes));
    sayHello();
}

void AiChatBloc::useSession(const QList<Message>& messages)
{
    MessageDao& messageDao = LocalDb::instance().messageDao();
    messageDao.deleteBySessionId(m_sessionId);
    QList<Message> copies;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        Message copy = messages[i];
        MessagePo row = MessagePo::newRow(copy, m_sessionId);
        row.createAt = nowMs() + i;
        messageDao.insert(row);
        copy.createAt = row.createAt;
        copies.append(copy);
    }
    AiChatStateChanges changes;
    changes.messages = copies;
    publish(state().copyWith(changes));
}

void AiChatBloc::deleteSession(qint64 id)
{
    LocalDb::instance().sessionDao().deleteById(id);
    LocalDb::instance().messageDao().deleteBySessionId(id);
    QList<SessionPo> sessions = state().sessions;
    sessions.removeIf([id](const SessionPo& session) { return session.id == id; });
    AiChatStateChanges changes;
    changes.sessions = sessions;
    publish(state().copyWith(changes));
}

void AiChatBloc::deleteAllSession()
{
    const QList<SessionPo> sessions = LocalDb::instance().sessionDao().queryAll();
    if (sessions.isEmpty())
        return;
    for (qsizetype i = 1; i < sessions.size(); ++i) {
        LocalDb::instance().sessionDao().deleteById(sessions[i].id);
        LocalDb::instance().messageDao().deleteBySessionId(sessions[i].id);
    }
    AiChatStateChanges changes;
    changes.sessions = QList<SessionPo>{sessions.first()};
    publish(state().copyWith(changes));
}

void AiChatBloc::editSessionTitle(qint64 id, const QString& title)
{
    LocalDb::instance().sessionDao().updateSession(id, title);
    QList<SessionPo> sessions = state().sessions;
    for (SessionPo& session : sessions) {
        if (session.id == id)
            session.title = title;
    }
    AiChatStateChanges changes;
    changes.sessions = sessions;
    publish(state().copyWith(changes));
}

void AiChatBloc::clear()
{
    AiChatState fresh;
    fresh.openAiConfig = state().openAiConfig;
    fresh.sessions = state().sessions;
    fresh.aliyunOSSModel = state().aliyunOSSModel;
    publish(fresh);
    LocalDb::instance().messageDao().deleteBySessionId(m_sessionId);
    sayHello();
}

void AiChatBloc::deleteMessage(const Message& message)
{
    QList<Message> messages = state().messages.messages();
    if (messages.size() < 2) {
        notifyUser(Notifier::Kind::Success, randomOneCopywritingMessage(QStringLiteral("kDeleteLimitCKey"),
                                                                        QStringLiteral("最少留一个消息吧!")));
        return;
    }
    const qsizetype position = findMatching(messages, message);
    if (position >= 0)
        messages.removeAt(position);
    LocalDb::instance().messageDao().deleteMessage(message, m_sessionId);
    AiChatStateChanges changes;
    changes.messages = messages;
    publish(state().copyWith(changes));
}

void AiChatBloc::changeMessage(const Message& message)
{
    QList<Message> messages = state().messages.messages();
    const qsizetype position = findMatching(messages, message);
    if (position < 0)
        return;
    // An edited answer has a new digest and so gets a folder of its own.
    const Tuple2 files = AutoCodeSteps::chatToFiles(message.content);
    MessageChanges changes;
    changes.extraJson = QString::fromStdString(files.toJson().dump());
    const Message changed = message.copyWith(changes);
    messages[position] = changed;
    LocalDb::instance().messageDao().updateContent(changed, m_sessionId);
    AiChatStateChanges stateChanges;
    stateChanges.messages = messages;
    publish(state().copyWith(stateChanges));
}

std::optional<Message> AiChatBloc::clearToMessageQuestion(const Message& answer)
{
    QList<Message> messages = state().messages.messages();
    const qsizetype position = findMatching(messages, answer);
    if (position < 0)
        return std::nullopt;
    QList<Message> removed = messages.mid(position);
    messages.resize(position);
    if (messages.isEmpty())
        return std::nullopt;
    const Message question = messages.takeLast();
    removed.append(question);
    LocalDb::instance().messageDao().deleteAll(removed, m_sessionId);
    AiChatStateChanges changes;
    changes.messages = messages;
    publish(state().copyWith(changes));
    return question;
}

void AiChatBloc::select(const Message& message)
{
    const qsizetype position = state().messages.messages().indexOf(message);
    QList<int> selects = state().selects;
    if (selects.contains(int(position)))
        selects.removeAll(int(position));
    else
        selects.append(int(position));
    AiChatStateChanges changes;
    changes.selectMode = true;
    changes.selects = selects;
    publish(state().copyWith(changes));
}

void AiChatBloc::cancelSelect()
{
    AiChatStateChanges changes;
    changes.selectMode = false;
    changes.selects = QList<int>();
    publish(state().copyWith(changes));
}

void AiChatBloc::updateConfig(std::optional<int> contextSize, std::optional<int> maxFenxCoinHintSize,
                              std::optional<int> maxTokens, double temperature)
{
    OpenAiConfigChanges configChanges;
    configChanges.contextSize = contextSize;
    configChanges.maxFenxCoinHintSize = maxFenxCoinHintSize;
    configChanges.maxTokens = maxTokens;
    configChanges.temperature = temperature;
    const OpenAiConfig config = state().openAiConfig.copyWith(configChanges);
    const QString json = QString::fromStdString(config.toJson().dump());
    qInfo().noquote() << "chat parameters:" << json;
    store().setString(prefkeys::kOpenAiConfig, json);
    AiChatStateChanges changes;
    changes.openAiConfig = config;
    publish(state().copyWith(changes));
}

QString AiChatBloc::importData(const QString& file)
{
    try {
        m_sessionId = importBackupFile(LocalDb::instance().database(), file);
    } catch (const std::exception& error) {
        qWarning().noquote() << "importData:" << error.what();
        return QString::fromUtf8(error.what());
    }
    AiChatStateChanges changes;
    changes.sessions = LocalDb::instance().sessionDao().queryAll();
    publish(state().copyWith(changes));
    return QString();
}

QCoro::Task<> AiChatBloc::fetchAliOSSData(bool force)
{
    const Lifetime::Watch alive = m_lifetime.watch();
    const auto credentials = co_await m_appWriter.fetchAliOSSData(force);
    if (!alive)
        co_return;
    AiChatStateChanges changes;
    changes.aliyunOSSModel = credentials;
    publish(state().copyWith(changes));
}

} // namespace fenx
