#pragma once

#include "util/StateHolder.h"

#include <QObject>
#include <variant>

namespace fenx {

class Clock;

// A code may be requested.
struct CountDownInitial {
    bool operator==(const CountDownInitial&) const = default;
};
// Seconds left before another code may be requested.
struct CountingDown {
    int count = 0;
    bool operator==(const CountingDown&) const = default;
};
using CountDownState = std::variant<CountDownInitial, CountingDown>;

// The 60-second wait before another SMS code may be requested: a request shows 59, 58, … 1 and then
// returns to CountDownInitial.
class CountDownBloc final : public QObject, public StateHolder<CountDownState> {
    Q_OBJECT
public:
    static constexpr int kSeconds = 60;

    // The seconds are counted on clock, which outlives the holder.
    explicit CountDownBloc(Clock& clock, QObject* parent = nullptr);

    void doCountDown();
    // Back to the start. A tick already waiting still arrives and counts on from 59.
    void resetCountDown();
    int counter() const { return m_counter; }

private:
    Clock& m_clock;
    int m_counter = kSeconds;
};

} // namespace fenx
