#include "account/CountDownBloc.h"

#include "platform/Clock.h"

namespace fenx {

CountDownBloc::CountDownBloc(Clock& clock, QObject* parent)
    : QObject(parent)
    , StateHolder<CountDownState>(CountDownInitial{})
    , m_clock(clock)
{}

void CountDownBloc::doCountDown()
{
    const int current = m_counter;
    m_counter = current - 1;
    if (current == 1 || m_counter < 0) {
        m_counter = kSeconds;
        publish(CountDownInitial{});
        return;
    }
    publish(CountingDown{m_counter});
    m_clock.singleShot(1000, this, [this] { doCountDown(); });
}

void CountDownBloc::resetCountDown()
{
    m_counter = kSeconds;
    publish(CountDownInitial{});
}

} // namespace fenx
