// libFuzzer's own mutations grow an input by a few hundred bytes at a time and keep it only when it adds
// coverage, which size alone seldom does, so a fault that only shows at a hundred kilobytes or ten
// thousand levels of nesting stays out of reach. Every target is built with this mutator: now and then
// it repeats one piece of the input many times over, up to the size limit: a short slice (a tag, a
// row), a whole line (an event line, a list item) or a level of nesting (an opening bracket with what
// leads to the next one, and its closing bracket as often, so the text stays well formed); otherwise
// it leaves the input to libFuzzer.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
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

bool opens(std::uint8_t c)
{
    return c == '[' || c == '{';
}

bool closes(std::uint8_t c)
{
    return c == ']' || c == '}';
}

// The first bracket from a random place on that has its closing bracket: the opening piece runs from
// it to the next opening bracket ('{"data":' of '{"data":{...}}'), the closing piece is the bracket
// that closes it.
std::optional<std::pair<Piece, Piece>> nestingLevel(const std::uint8_t* data, std::size_t size,
                                                    std::minstd_rand& random)
{
    std::size_t open = random() % size;
    while (open < size && !opens(data[open]))
        ++open;
    if (open == size)
        return std::nullopt;
    std::size_t openEnd = open + 1;
    while (openEnd < size && openEnd - open < 64 && !opens(data[openEnd]) && !closes(data[openEnd]))
        ++openEnd;
    int depth = 0;
    for (std::size_t at = open; at < size; ++at) {
        depth += opens(data[at]) ? 1 : closes(data[at]) ? -1 : 0;
        if (depth == 0)
            return std::pair{Piece{open, openEnd - open}, Piece{at, 1}};
    }
    return std::nullopt;
}

// Puts copies of the piece right after it; the buffer has room for them.
std::size_t repeat(std::uint8_t* data, std::size_t size, Piece piece, std::size_t copies)
{
    const std::size_t after = piece.from + piece.length;
    const std::size_t added = copies * piece.length;
    std::memmove(data + after + added, data + after, size - after);
    for (std::size_t i = 0; i < copies; ++i)
        std::memcpy(data + after + i * piece.length, data + piece.from, piece.length);
    return size + added;
}

// As many inputs grow tenfold as a thousandfold: the number of copies is spread evenly over its binary
// logarithm.
std::size_t copiesUpTo(std::size_t most, std::minstd_rand& random)
{
    const std::size_t scale = std::size_t(1) << (random() % unsigned(std::bit_width(most)));
    return std::min(most, scale + random() % scale);
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    std::minstd_rand random(seed);
    constexpr unsigned kOneIn = 32;
    if (size == 0 || size >= maxSize || random() % kOneIn != 0)
        return LLVMFuzzerMutate(data, size, maxSize);

    const unsigned kind = random() % 3;
    if (kind == 0) {
        if (const auto level = nestingLevel(data, size, random)) {
            const auto [opening, closing] = *level;
            const std::size_t most = (maxSize - size) / (opening.length + closing.length);
            if (most == 0)
                return LLVMFuzzerMutate(data, size, maxSize);
            const std::size_t copies = copiesUpTo(most, random);
            // The closing bracket comes later: repeating it first leaves the opening piece in place.
            return repeat(data, repeat(data, size, closing, copies), opening, copies);
        }
    }
    const Piece piece = kind == 1 ? lineAround(data, size, random) : shortSlice(size, random);
    const std::size_t most = (maxSize - size) / piece.length;
    if (most == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    return repeat(data, size, piece, copiesUpTo(most, random));
}
