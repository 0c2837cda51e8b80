// libFuzzer's own mutations grow an input by a few hundred bytes at a time and keep it only when it adds
// coverage, which size alone seldom does, so a fault that only shows at a hundred kilobytes or ten
// thousand levels of nesting stays out of reach. Every target is built with this mutator: now and then
// it repeats one piece of the input many times over, up to the size limit: a short slice (an opening
// bracket, a tag, a row) or a whole line (an event line, a list item); otherwise it leaves the input to
// libFuzzer.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

struct Piece {
    std::size_t from = 0;
    std::size_t length = 0;
};

constexpr std::size_t kLongestPiece = 256;

Piece shortSlice(std::size_t size, std::minstd_rand& random)
{
    const std::size_t length = 1 + random() % std::min<std::size_t>(size, 64);
    return {random() % (size - length + 1), length};
}

// The line around a random place, its line break included; a short slice when it is too long.
Piece lineAround(const std::uint8_t* data, std::size_t size, std::minstd_rand& random)
{
    const std::size_t at = random() % size;
    std::size_t from = at;
    while (from > 0 && data[from - 1] != '\n' && at - from < kLongestPiece)
        --from;
    std::size_t end = at;
    while (end < size && data[end] != '\n' && end - from < kLongestPiece)
        ++end;
    if (end < size && data[end] == '\n')
        ++end;
    const bool whole = (from == 0 || data[from - 1] == '\n') && (end == size || data[end - 1] == '\n');
    return whole && end > from ? Piece{from, end - from} : shortSlice(size, random);
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    std::minstd_rand random(seed);
    constexpr unsigned kOneIn = 32;
    if (size == 0 || size >= maxSize || random() % kOneIn != 0)
        return LLVMFuzzerMutate(data, size, maxSize);

    const Piece piece = random() % 2 ? lineAround(data, size, random) : shortSlice(size, random);
    const std::size_t mostCopies = (maxSize - size) / piece.length;
    if (mostCopies == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    // As many inputs grow tenfold as a thousandfold: the number of copies is spread evenly over its
    // binary logarithm.
    const std::size_t scale = std::size_t(1) << (random() % unsigned(std::bit_width(mostCopies)));
    const std::size_t copies = std::min(mostCopies, scale + random() % scale);
    const std::size_t after = piece.from + piece.length;
    const std::size_t added = copies * piece.length;
    std::memmove(data + after + added, data + after, size - after);
    for (std::size_t i = 0; i < copies; ++i)
        std::memcpy(data + after + i * piece.length, data + piece.from, piece.length);
    return size + added;
}
