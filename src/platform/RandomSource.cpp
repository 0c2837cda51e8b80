/*
 * Draws numbers from a seeded engine or from a fixed list, where nextInt and nextDouble advance
 * the same position.
 */
#include "platform/RandomSource.h"

namespace fenx {

SystemRandom::SystemRandom()
    : m_engine(std::random_device{}())
{}

int SystemRandom::nextInt(int bound)
{
    if (bound <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, bound - 1)(m_engine);
}

double SystemRandom::nextDouble()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine);
}

int SequenceRandom::nextInt(int bound)
{
    if (bound <= 0 || m_values.empty())
        return 0;
    const int v = m_values[m_next++ % m_values.size()];
    // The added bound lifts a negative remainder into range: -1 with bound 5 gives -1, then 4.
    return ((v % bound) + bound) % bound;
}

double SequenceRandom::nextDouble()
{
    if (m_values.empty())
        return 0.0;
    const int v = m_values[m_next++ % m_values.size()];
    return (v % 1000) / 1000.0;
}

} // namespace fenx
