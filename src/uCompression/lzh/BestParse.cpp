#include "BestParse.h"

#include "Format.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace halvex::lzh {

namespace {

constexpr int PassesWithoutGain = 3;
constexpr int MaxPasses = 30;
constexpr std::uint32_t Sixteenths = 16;
constexpr int WayBits = 6; // the low bits of a search key, which name the way (MaxMatch < 63)

int SymbolOf(std::span<const std::uint8_t> input, std::size_t position, const ParseStep& step) {
    return step.length == 1 ? input[position] : MatchLengthBias + step.length;
}

std::uint32_t OffsetPrice(int distance) {
    return Sixteenths * (OffsetCodeLen[(distance - 1) / 64] + 6u);
}

Parse AllLiterals(std::size_t length) {
    return Parse(length, ParseStep{0, 1});
}

} // namespace

int Log2Sixteenths(std::uint64_t value) {
    // The mantissa in [1, 2) with 30 fraction bits; each squaring gives one more bit of the log.
    const auto exponent = static_cast<int>(std::bit_width(value)) - 1;
    std::uint64_t mantissa = exponent >= 30 ? value >> (exponent - 30) : value << (30 - exponent);
    int log = exponent * 16;
    for (int bit = 8; bit >= 1; bit /= 2) {
        mantissa = (mantissa * mantissa) >> 30;
        if (mantissa >= std::uint64_t{1} << 31) {
            mantissa >>= 1;
            log += bit;
        }
    }
    return log;
}

// A symbol seen c times of T (counting one of each) costs log2(T / (c + 1)) bits, but never less
// than one: no code is shorter.
SymbolPrices PricesOf(std::span<const std::uint8_t> input, const Parse& parse) {
    std::uint64_t counts[SymbolCount] = {};
    std::size_t position = 0;
    for (const ParseStep& step : parse) {
        ++counts[SymbolOf(input, position, step)];
        position += step.length;
    }
    const int total = Log2Sixteenths(SymbolCount + parse.size());
    SymbolPrices prices;
    for (int symbol = 0; symbol < SymbolCount; ++symbol) {
        const int price = total - Log2Sixteenths(counts[symbol] + 1);
        prices.ofSymbol[symbol] =
            std::max<std::uint32_t>(Sixteenths, static_cast<std::uint32_t>(price));
    }
    return prices;
}

// Shortest path over the positions. Each position lowers the costs of the positions its literal
// and matches reach; where two ways cost the same, the one from the earlier position wins, so
// that every build parses alike. A cost is kept with the way's length in its low bits, ordered
// so that the earlier position (the longer way) is the smaller: then the search's inner loop is a
// minimum, and the ways are found again walking back from the end.
template <typename Key>
Parse CheapestParseIn(std::span<const std::uint8_t> input, const AllMatches& matches,
                      const SymbolPrices& prices) {
    constexpr Key WayMask = (Key{1} << WayBits) - 1;
    const auto wayOf = [](int length) { return WayMask - static_cast<Key>(length); };
    Key lengthKey[MaxMatch + 1] = {};
    for (int match = MatchThreshold + 1; match <= MaxMatch; ++match) {
        lengthKey[match] =
            (Key{prices.ofSymbol[MatchLengthBias + match]} << WayBits) + wayOf(match);
    }
    const std::size_t length = input.size();
    std::vector<Key> best(length + 1, std::numeric_limits<Key>::max());
    best[0] = 0;
    for (std::size_t position = 0; position < length; ++position) {
        const Key base = best[position] >> WayBits << WayBits;
        const Key literal = base + (Key{prices.ofSymbol[input[position]]} << WayBits) + wayOf(1);
        best[position + 1] = std::min(best[position + 1], literal);
        Key* const target = &best[position];
        int shorter = MatchThreshold;
        for (const MatchPair& pair : matches.At(position)) {
            const Key offset = base + (Key{OffsetPrice(pair.distance)} << WayBits);
            for (int match = shorter + 1; match <= pair.length; ++match) {
                target[match] = std::min(target[match], offset + lengthKey[match]);
            }
            shorter = pair.length;
        }
    }
    Parse parse;
    for (std::size_t position = length; position > 0;) {
        const auto step = static_cast<int>(WayMask - (best[position] & WayMask));
        position -= static_cast<std::size_t>(step);
        if (step == 1) {
            parse.push_back({0, 1});
            continue;
        }
        // At the distance of the first pair that long.
        for (const MatchPair& pair : matches.At(position)) {
            if (pair.length >= step) {
                parse.push_back({pair.distance, static_cast<std::uint8_t>(step)});
                break;
            }
        }
    }
    std::reverse(parse.begin(), parse.end());
    return parse;
}

Parse CheapestParse(std::span<const std::uint8_t> input, const AllMatches& matches,
                    const SymbolPrices& prices) {
    // A position costs at most literals at the dearest price, and a candidate a match more.
    const std::uint64_t dearest =
        *std::max_element(std::begin(prices.ofSymbol), std::end(prices.ofSymbol)) +
        OffsetPrice(RingSize);
    if ((((input.size() + 1) * dearest + 1) << WayBits) <=
        std::numeric_limits<std::uint32_t>::max()) {
        return CheapestParseIn<std::uint32_t>(input, matches, prices);
    }
    return CheapestParseIn<std::uint64_t>(input, matches, prices);
}

Parse LazyParse(std::span<const std::uint8_t> input, const AllMatches& matches) {
    const auto longestAt = [&](std::size_t position) {
        const std::span<const MatchPair> pairs = matches.At(position);
        return pairs.empty() ? MatchPair{0, 0} : pairs.back();
    };
    Parse parse;
    for (std::size_t position = 0; position < input.size();) {
        const MatchPair here = longestAt(position);
        if (here.length == 0 ||
            (position + 1 < input.size() && longestAt(position + 1).length > here.length)) {
            parse.push_back({0, 1});
            ++position;
        } else {
            parse.push_back({here.distance, here.length});
            position += here.length;
        }
    }
    return parse;
}

BestParseResult FindBestParse(std::span<const std::uint8_t> input) {
    const AllMatches matches = FindAllMatches(input);
    BestParseResult best{{}, std::numeric_limits<std::uint64_t>::max()};
    for (Parse parse : {LazyParse(input, matches), AllLiterals(input.size())}) {
        std::uint64_t bestOfStart = StreamBits(input, parse);
        if (bestOfStart < best.bits) {
            best = {parse, bestOfStart};
        }
        for (int pass = 0, withoutGain = 0; pass < MaxPasses && withoutGain < PassesWithoutGain;
             ++pass) {
            parse = CheapestParse(input, matches, PricesOf(input, parse));
            const std::uint64_t bits = StreamBits(input, parse);
            if (bits < bestOfStart) {
                bestOfStart = bits;
                withoutGain = 0;
            } else {
                ++withoutGain;
            }
            if (bits < best.bits) {
                best = {parse, bits};
            }
        }
    }
    return best;
}

} // namespace halvex::lzh
