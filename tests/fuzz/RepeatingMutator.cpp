// libFuzzer's own mutations grow an input by a few hundred bytes at a time and keep it only when it adds
// coverage, which size alone seldom does, so a fault that only shows at a hundred kilobytes or ten
// thousand levels of nesting stays out of reach. Every target is built with this mutator: now and then
// it repeats one short slice of the input many times over (brackets, tags, events, rows), up to the
// size limit; otherwise it leaves the input to libFuzzer.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    std::minstd_rand random(seed);
    constexpr unsigned kOneIn = 32;
    if (size == 0 || size >= maxSize || random() % kOneIn != 0)
        return LLVMFuzzerMutate(data, size, maxSize);

    const std::size_t length = 1 + random() % std::min<std::size_t>(size, 64);
    const std::size_t from = random() % (size - length + 1);
    const std::size_t mostCopies = (maxSize - size) / length;
    if (mostCopies == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    // As many inputs grow tenfold as a thousandfold: the number of copies is spread evenly over its
    // binary logarithm.
    const std::size_t scale = std::size_t(1) << (random() % unsigned(std::bit_width(mostCopies)));
    const std::size_t copies = std::min(mostCopies, scale + random() % scale);
    const std::size_t added = copies * length;
    std::memmove(data + from + length + added, data + from + length, size - from - length);
    for (std::size_t i = 0; i < copies; ++i)
        std::memcpy(data + from + length + i * length, data + from, length);
    return size + added;
}
