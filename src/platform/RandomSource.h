#pragma once

#include <memory>
#include <random>

namespace fenx {

// Uniform random numbers, injected so that random picks are testable.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniformly chosen integer in [0, bound); 0 when bound <= 0.
    virtual int nextInt(int bound) = 0;
    // A uniformly chosen real in [0, 1).
    virtual double nextDouble() = 0;
};

// Unseeded in the sense of the application: seeded from the system's entropy at creation.
class SystemRandom final : public RandomSource {
public:
    SystemRandom();
    int nextInt(int bound) override;
    double nextDouble() override;

private:
    std::mt19937_64 m_engine;
};

// A fixed sequence for tests: nextInt returns the queued values modulo the bound, cycling.
class SequenceRandom final : public RandomSource {
public:
    explicit SequenceRandom(std::initializer_list<int> values)
        : m_values(values)
    {}
    int nextInt(int bound) override;
    double nextDouble() override;

private:
    std::vector<int> m_values;
    std::size_t m_next = 0;
};

} // namespace fenx
