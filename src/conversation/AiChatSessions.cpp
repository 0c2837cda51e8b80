// The current conversation and the saved sessions: loading, storing messages, saving, taking over,
// renaming, deleting, clearing, cutting back for regeneration, selection and the chat parameters.
#include "conversation/AiChatBloc.h"

#include "autocode/AutoCodeSteps.h"
#include "conversation/StorageFailureText.h"
#include "remote/AppWriterRepository.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/Services.h"
#include "storage/DbError.h"
#include "storage/PreferenceKeys.h"
#include "texts/SystemMessageTable.h"
#include "util/PeerJson.h"

#include <QDebug>

namespace fenx {

namespace {

// An entry matches a given message by the same positive row id, or by the same non-empty generateId.
qsizetype findMatching(const QList<Message>& messages, const Message& wanted)
{
    // Gives the position of the first match, or -1. A message with row id 0 can match only through
    // its generateId, and two empty generateIds do not count as equal. Without these two
    // conditions, entries lacking both would all look alike.
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const Message& entry = messages[i];
        if ((wanted.id > 0 && entry.id == wanted.id) ||
            (!entry.generateId.isEmpty() && entry.generateId == wanted.generateId))
            return i;
    }
    return -1;
}

} // namespace

// Reads the database and the stored parameters, waits for the storage credentials, then publishes
// everything as one new state. Only after that is the controller marked as initialized, a waiting
// greeting given and the signal emitted.
QCoro::Task<> AiChatBloc::init()
{
    const auto storedConfig = store().getString(prefkeys::kOpenAiConfig);
    ConversationStore::Loaded loaded = m_store.load();

    OpenAiConfig config;
    // Set only after the stored text has been parsed in full. A missing, empty or unreadable entry
    // leaves it false, and the remote configuration then supplies the four values below.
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
        const RemoteOpenAiConfig& remote = m_services.remote.current()->newOpenAiConfig;
        config.temperature = remote.temperature;
        config.maxTokens = remote.maxTokens;
        config.maxFenxCoinHintSize = remote.maxFenxCoinHintSize;
        config.contextSize = remote.contextSize;
    }
    const Lifetime::Watch alive = m_lifetime.watch();
    const auto credentials = co_await m_appWriter.fetchAliOSSData();
    if (!alive)
        co_return;

    // Built from scratch and not with copyWith, so whatever the state held before the load is
    // replaced.
    AiChatState fresh;
    fresh.messages = ChatSession(loaded.messages);
    fresh.openAiConfig = config;
    fresh.sessions = loaded.sessions;
    fresh.aliyunOSSModel = credentials;
    publish(fresh);
    // Must be set before sayHello(), which would otherwise only note the greeting as pending
    // again. The exchange clears the pending flag as it reads it, so the greeting is given once.
    m_initialized = true;
    if (std::exchange(m_helloPending, false))
        sayHello();
    emit initialized();
}

// Each branch stores first and changes the list afterwards, working on the same local copy, so the
// listed entry includes anything the store wrote into the message.
void AiChatBloc::lastMessageSave(Message message, bool needAdd, bool needEmit)
{
    // An entry that cannot be stored stays in view: the person has been told, and can copy it.
    if (needAdd) {
        stored([&] { m_store.insert(message); });
        append(message);
    } else {
        // Has to run before replaceLast: it finds the row through the generateId of the entry that
        // is still last in the state, and replaceLast overwrites that entry.
        stored([&] { storeReplacingLast(message); });
        replaceLast(message);
    }
    // append has already published its change, but replaceLast only updates the state. With
    // needEmit false a replacement therefore stays unseen until someone publishes.
    if (needEmit)
        publish(state());
}

// Entries are found by generateId, and the message passed in replaces the entry whole, so it must
// carry all its fields and not just the changed ones. When none matches, the list stays as it was.
void AiChatBloc::lastMessageUpdate(const Message& message)
{
    stored([&] { m_store.update(message); });
    QList<Message> messages = state().messages.messages();
    for (Message& entry : messages) {
        if (entry.generateId == message.generateId)
            entry = message;
    }
    AiChatStateChanges changes;
    changes.messages = messages;
    publish(state().copyWith(changes));
}

// Tells the store which answer is being replaced by the generateId of the last entry, or an empty
// one when the list is empty.
void AiChatBloc::storeReplacingLast(Message& message)
{
    const QList<Message>& messages = state().messages.messages();
    m_store.storeReplacingLast(message, messages.isEmpty() ? QString() : messages.last().generateId);
}

// Catches DbError only; any other exception from the change passes through to the caller. Callers
// that must not show an unstored change test the result, while those that keep the entry in view
// ignore it.
bool AiChatBloc::stored(const std::function<void()>& change)
{
    try {
        change();
        return true;
    } catch (const DbError& error) {
        qWarning().noquote() << "the chat history cannot be stored:" << error.what();
        m_services.notify(Notifier::Kind::Error, storageFailureText(error));
        return false;
    }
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
    // An empty list has no last entry to replace, so the message becomes its first.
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

// Does nothing without real messages. Otherwise the store saves the conversation, given the title
// and the first real message's content, and begins a new one. If that fails, the conversation on
// screen stays as it was.
void AiChatBloc::saveSessionAndNewSession(const QString& title)
{
    const QList<Message> real = state().realMessages();
    if (real.isEmpty())
        return;
    if (!stored([&] { m_store.saveAndBegin(title, real.first().content); }))
        return;
    AiChatStateChanges changes;
    changes.messages = QList<Message>();
    try {
        changes.sessions = m_store.sessions();
    } catch (const DbError& error) {
        // Saved, but the list cannot be read now: it keeps its entries until read again.
        qWarning().noquote() << "the saved sessions cannot be read:" << error.what();
    }
    publish(state().copyWith(changes));
    // Called after the emptied list is published, because sayHello() greets only in an empty
    // conversation.
    sayHello();
}

void AiChatBloc::useSession(const QList<Message>& messages)
{
    // The store works on this copy and the state receives the same copy, so both hold the same
    // entries. The caller's list is left alone.
    QList<Message> copies = messages;
    if (!stored([&] { m_store.replaceAll(copies); }))
        return;
    AiChatStateChanges changes;
    changes.messages = copies;
    publish(state().copyWith(changes));
}

// The row goes first. If the database refuses, the session stays in the list, which so keeps
// matching what is stored.
void AiChatBloc::deleteSession(qint64 id)
{
    if (!stored([&] { m_store.deleteSession(id); }))
        return;
    QList<SessionPo> sessions = state().sessions;
    sessions.removeIf([id](const SessionPo& session) { return session.id == id; });
    AiChatStateChanges changes;
    changes.sessions = sessions;
    publish(state().copyWith(changes));
}

void AiChatBloc::deleteAllSession()
{
    // Filled inside the guarded change. It stays empty when there is no saved session to keep, and
    // the state is then left alone.
    std::optional<SessionPo> newest;
    if (!stored([&] { newest = m_store.deleteAllButNewest(); }) || !newest)
        return;
    AiChatStateChanges changes;
    changes.sessions = QList<SessionPo>{*newest};
    publish(state().copyWith(changes));
}

void AiChatBloc::editSessionTitle(qint64 id, const QString& title)
{
    if (!stored([&] { m_store.rename(id, title); }))
        return;
    QList<SessionPo> sessions = state().sessions;
    for (SessionPo& session : sessions) {
        if (session.id == id)
            session.title = title;
    }
    AiChatStateChanges changes;
    changes.sessions = sessions;
    publish(state().copyWith(changes));
}

// The parameters, the saved sessions and the credentials are carried over; the messages and the
// selection return to their defaults.
void AiChatBloc::clear()
{
    AiChatState fresh;
    fresh.openAiConfig = state().openAiConfig;
    fresh.sessions = state().sessions;
    fresh.aliyunOSSModel = state().aliyunOSSModel;
    publish(fresh);
    m_store.clear();
    // Comes after the store has been cleared: the greeting stores a row of its own, which a later
    // clear would take away again.
    sayHello();
}

void AiChatBloc::deleteMessage(const Message& message)
{
    QList<Message> messages = state().messages.messages();
    // Two entries are the least from which one can be taken, as one has to stay. With fewer, the
    // person gets a notice and nothing changes.
    if (messages.size() < 2) {
        m_services.notify(Notifier::Kind::Success,
                          m_services.texts.randomOneCopywritingMessage(QStringLiteral("kDeleteLimitCKey"),
                                                                       QStringLiteral("最少留一个消息吧!")));
        return;
    }
    const qsizetype position = findMatching(messages, message);
    if (position >= 0)
        messages.removeAt(position);
    m_store.remove(message);
    AiChatStateChanges changes;
    changes.messages = messages;
    publish(state().copyWith(changes));
}

// Makes the files again from the edited content and keeps their description as JSON in extraJson.
// The row and the list entry then both get this changed message. A message that is not in the
// current conversation is ignored, and no files are made for it.
void AiChatBloc::changeMessage(const Message& message)
{
    QList<Message> messages = state().messages.messages();
    const qsizetype position = findMatching(messages, message);
    if (position < 0)
        return;
    // An edited answer has a new digest and so gets a folder of its own.
    const Tuple2 files = AutoCodeSteps::chatToFiles(m_services, message.content);
    MessageChanges changes;
    changes.extraJson = QString::fromStdString(files.toJson().dump());
    const Message changed = message.copyWith(changes);
    messages[position] = changed;
    m_store.updateContent(changed);
    AiChatStateChanges stateChanges;
    stateChanges.messages = messages;
    publish(state().copyWith(stateChanges));
}

// Removes the answer, everything after it and the entry just before it, which is returned as the
// question. With q1, a1, q2, a2 and the answer a2, the position is 3, a2 and q2 go, q1 and a1
// stay, and q2 is returned. With a1, all four go and q1 is returned.
std::optional<Message> AiChatBloc::clearToMessageQuestion(const Message& answer)
{
    QList<Message> messages = state().messages.messages();
    const qsizetype position = findMatching(messages, answer);
    if (position < 0)
        return std::nullopt;
    QList<Message> removed = messages.mid(position);
    messages.resize(position);
    // An answer in first place has no question before it. Only the local copy has been cut so far,
    // so the store and the state are still whole.
    if (messages.isEmpty())
        return std::nullopt;
    const Message question = messages.takeLast();
    removed.append(question);
    m_store.removeAll(removed);
    AiChatStateChanges changes;
    changes.messages = messages;
    publish(state().copyWith(changes));
    return question;
}

// Toggles one entry and turns selection mode on. selects holds positions in the list, not row ids:
// with 1 and 3 selected, choosing the entry at 3 leaves 1.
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

// Applies the changes to the current parameters and writes the complete result to the preferences
// as JSON, the entry that init() reads at the next start. temperature is not optional and so is
// set on every call.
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

// The steps follow one another through signals: the snapshot ends, then runImport starts the
// import, whose end calls done. A snapshot that cannot be started ends the chain here with a
// reason, unlike one that starts and then fails.
void AiChatBloc::importData(const QString& file, std::function<void(double share)> progress,
                            std::function<void(const QString& problem)> done)
{
    SnapshotJob* snapshot = nullptr;
    try {
        snapshot = m_store.startSnapshot();
    } catch (const DbError& error) {
        done(QString::fromUtf8(error.what()));
        return;
    }
    if (!snapshot) {
        done(QStringLiteral("another restore is running"));
        return;
    }
    // With this as the context object, the connection ends with the controller, so the callback
    // cannot run on a destroyed one. The lambda is mutable so that the two callbacks can be moved
    // on to runImport; in a const closure std::move would only copy them.
    connect(snapshot, &SnapshotJob::finished, this,
            [this, file, progress = std::move(progress), done = std::move(done)]() mutable {
                const SnapshotResult result = m_store.finishSnapshot();
                if (result.status == SnapshotResult::Status::done)
                    qInfo().noquote() << "snapshot before the restore:" << result.path;
                else
                    qWarning().noquote() << "no snapshot before the restore:" << result.reason;
                runImport(file, std::move(progress), std::move(done));
            });
}

void AiChatBloc::runImport(const QString& file, std::function<void(double share)> progress,
                           std::function<void(const QString& problem)> done)
{
    BackupImportJob* job = nullptr;
    try {
        job = m_store.startImport(file);
    } catch (const DbError& error) {
        done(QString::fromUtf8(error.what()));
        return;
    }
    // No job means that another import holds the place. It is reported through done like any other
    // failure to start.
    if (!job) {
        done(QStringLiteral("another restore is running"));
        return;
    }
    // An empty progress is not connected, since calling an empty std::function throws. done is
    // called without such a test and must be set.
    if (progress)
        connect(job, &BackupImportJob::progressed, this, std::move(progress));
    connect(job, &BackupImportJob::finished, this, [this, done = std::move(done)] {
        // An empty text means success. Only then are the saved sessions read again and published;
        // the current messages are not touched.
        QString problem = m_store.finishImport();
        if (problem.isEmpty()) {
            try {
                AiChatStateChanges changes;
                changes.sessions = m_store.sessions();
                publish(state().copyWith(changes));
            } catch (const DbError& error) {
                // Imported, but the list cannot be read now; it is read again at the next change.
                problem = QString::fromUtf8(error.what());
            }
        }
        done(problem);
    });
}

// Either the job starts and its end reports the result, or refused reports at once. On both ways
// done is called before backupEnded is emitted.
void AiChatBloc::backUp(const QString& directory, std::function<void(double share)> progress,
                        std::function<void(const BackupResult& result)> done)
{
    // Captures by reference, which holds because it is called only before this method returns and
    // before done is moved into the connection below.
    const auto refused = [&](const QString& reason) {
        done(BackupResult{BackupResult::Status::failed, {}, reason});
        emit backupEnded();
    };
    BackupWriteJob* job = nullptr;
    try {
        job = m_store.startBackup(directory);
    } catch (const DbError& error) {
        return refused(QString::fromUtf8(error.what()));
    }
    if (!job)
        return refused(QStringLiteral("another backup is running"));
    if (progress)
        connect(job, &BackupWriteJob::progressed, this, std::move(progress));
    connect(job, &BackupWriteJob::finished, this, [this, done = std::move(done)] {
        done(m_store.finishBackup());
        emit backupEnded();
    });
}

// An empty list means that nothing was found, and no value means that the search failed. Every
// std::exception is caught here, not just DbError.
std::optional<QList<SearchHit>> AiChatBloc::searchHistory(const QString& text)
{
    try {
        return m_store.search(text, SearchIndex::kMaxResults);
    } catch (const std::exception& error) {
        qWarning() << "history search failed:" << error.what();
        return std::nullopt;
    }
}

QList<Message> AiChatBloc::sessionMessages(qint64 sessionId)
{
    return m_store.sessionMessages(sessionId);
}

// The state is read after the wait, so messages or sessions changed in the meantime are kept and
// only the credentials are replaced. autoCodeAnswer awaits this before it starts the driver.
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
