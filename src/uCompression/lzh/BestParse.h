// Internal to the LZH codec and its tests: the search for the parse that makes the shortest
// stream.
#pragma once

#include "Format.h"
#include "MatchFinder.h"
#include "Parse.h"

#include <cstdint>
#include <span>

namespace halvex::lzh {

// Prices of the symbols in sixteenths of a bit, as a parse's own counts estimate them.
struct SymbolPrices {
    std::uint32_t ofSymbol[SymbolCount];
};
SymbolPrices PricesOf(std::span<const std::uint8_t> input, const Parse& parse);

// floor(16 log2(value)) for value >= 1, in integers, so that every build prices alike.
int Log2Sixteenths(std::uint64_t value);

// The parse of least total price at these prices, over every match that matches offers.
Parse CheapestParse(std::span<const std::uint8_t> input, const AllMatches& matches,
                    const SymbolPrices& prices);
// A match where the next position does not offer a longer one, a literal elsewhere.
Parse LazyParse(std::span<const std::uint8_t> input, const AllMatches& matches);

struct BestParseResult {
    Parse parse;
    std::uint64_t bits;
};
// From a lazy parse and from all literals, reprices and parses again while that makes the stream
// shorter, measuring each parse by the adaptive model itself; the shortest seen wins.
BestParseResult FindBestParse(std::span<const std::uint8_t> input);

} // namespace halvex::lzh
