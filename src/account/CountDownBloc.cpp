/*
 * Counts down with one-shot timers: each tick publishes the seconds left and schedules the next.
 */
#include "account/CountDownBloc.h"

#include <QTimer>

namespace fenx {

CountDownBloc::CountDownBloc(QObject* parent)
    : QObject(parent)
    , StateHolder<CountDownState>(CountDownInitial{})
{}

void CountDownBloc::doCountDown()
{
    const int current = m_counter;
    m_counter = current - 1;
    // At current 1 the run ends without a new timer, so 1 is the last number shown.
    if (current == 1 || m_counter < 0) {
        m_counter = kSeconds;
        publish(CountDownInitial{});
        return;
    }
    publish(CountingDown{m_counter});
    QTimer::singleShot(1000, this, &CountDownBloc::doCountDown);
}

void CountDownBloc::resetCountDown()
{
    m_counter = kSeconds;
    publish(CountDownInitial{});
}

} // namespace fenx
