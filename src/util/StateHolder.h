#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

namespace fenx {

// One current state, published whole on every change. Listeners subscribe with an optional
// (old, new) filter and stay subscribed until their Subscription is dropped or their context object dies.
template <typename State>
class StateHolder {
public:
    using Listener = std::function<void(const State&)>;
    using Filter = std::function<bool(const State& previous, const State& next)>;

private:
    struct Entry {
        Listener listener;
        Filter filter;
        QPointer<QObject> context;
        bool hasContext;
    };

public:
    // Ends the subscription when destroyed.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<std::map<int, Entry>> listeners, int id)
            : m_listeners(listeners)
            , m_id(id)
        {}
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept
        {
            cancel();
            m_listeners = std::move(other.m_listeners);
            m_id = other.m_id;
            other.m_id = 0;
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { cancel(); }
        void cancel()
        {
            if (auto listeners = m_listeners.lock(); listeners && m_id != 0)
                listeners->erase(m_id);
            m_id = 0;
        }

    private:
        std::weak_ptr<std::map<int, Entry>> m_listeners;
        int m_id = 0;
    };

    explicit StateHolder(State initial)
        : m_state(initial)
        , m_published(std::move(initial))
    {}
    virtual ~StateHolder() = default;

    const State& state() const { return m_state; }

    [[nodiscard]] Subscription listen(Listener listener, Filter filter = {})
    {
        const int id = ++m_nextId;
        m_listeners->emplace(id, Entry{std::move(listener), std::move(filter), {}, false});
        return Subscription(m_listeners, id);
    }

    // A subscription that lives as long as context does.
    void listen(QObject* context, Listener listener, Filter filter = {})
    {
        const int id = ++m_nextId;
        m_listeners->emplace(id,
                             Entry{std::move(listener), std::move(filter), QPointer<QObject>(context), true});
    }

protected:
    // Makes next the current state without telling anyone; the next publish tells the listeners, whose
    // filters then compare against the last state they were told.
    void update(State next) { m_state = std::move(next); }

    // Makes next the current state and tells every listener whose filter lets it through.
    void publish(State next)
    {
        m_state = std::move(next);
        State previous = std::exchange(m_published, m_state);
        // A listener may subscribe or unsubscribe while being told: walk a snapshot of the ids.
        std::vector<int> ids;
        ids.reserve(m_listeners->size());
        for (const auto& [id, entry] : *m_listeners)
            ids.push_back(id);
        const auto keepAlive = m_listeners;
        for (int id : ids) {
            auto it = keepAlive->find(id);
            if (it == keepAlive->end())
                continue;
            if (it->second.hasContext && !it->second.context) {
                keepAlive->erase(it);
                continue;
            }
            if (it->second.filter && !it->second.filter(previous, m_state))
                continue;
            const Listener listener = it->second.listener;
            listener(m_state);
        }
    }

private:
    State m_state;
    State m_published;
    std::shared_ptr<std::map<int, Entry>> m_listeners = std::make_shared<std::map<int, Entry>>();
    int m_nextId = 0;
};

} // namespace fenx
