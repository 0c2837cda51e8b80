#pragma once

#include <memory>
#include <utility>

namespace fenx {

// The life of an object as seen by the asynchronous work it starts. A coroutine of the object checks
// its watch after every suspension, and a callback handed to other objects is wrapped by guard(), so
// neither touches the object once it has gone. Unlike a QPointer, which is cleared only after the
// members are gone, the owner ends its life first thing in its destructor: members torn down after
// that (a network manager aborting its replies) may resume the object's coroutines synchronously, and
// those must already see it gone.
class Lifetime {
public:
    class Watch {
    public:
        explicit operator bool() const { return *m_alive; }

    private:
        friend class Lifetime;
        explicit Watch(std::shared_ptr<const bool> alive)
            : m_alive(std::move(alive))
        {}
        std::shared_ptr<const bool> m_alive;
    };

    Lifetime() = default;
    ~Lifetime() { end(); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    void end() { *m_alive = false; }
    Watch watch() const { return Watch(m_alive); }

    // A callback that does nothing once the object has gone (callbacks returning nothing only).
    template <typename F>
    auto guard(F callback) const
    {
        return [watch = watch(), callback = std::move(callback)](auto&&... args) {
            if (watch)
                callback(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace fenx
