// The shape of halvex-cli's commands and the parsing of their arguments. Every argument is
// checked here, before a command runs: what the parser refuses is a usage error (exit status 2),
// what a running command cannot do is its failure (exit status 1).
#pragma once

#include "uCompression/Result.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::cli {

enum class OptionKind {
    Flag, // --force
    Hex,  // --table 10000: a hexadecimal number of at most 32 bits
    Text, // --png picture.png
};

struct OptionSpec {
    std::string_view name; // without the leading "--"
    OptionKind kind;
    bool required = false;
    // More that a Text value must be; what it refuses is a usage error.
    Status (*check)(std::string_view value) = nullptr;
};

class ParsedCommand;

struct CommandSpec {
    std::string_view words;    // "lzh decode"
    std::string_view synopsis; // "IN OUT --size N"
    std::string help;          // what it does and what its arguments mean
    std::size_t positionalCount;
    std::vector<OptionSpec> options;
    Status (*run)(const ParsedCommand&);
};

class ParsedCommand {
public:
    // Fails, with the usage error, for unknown, repeated, missing or malformed options and a
    // wrong number of positionals.
    static Result<ParsedCommand> Parse(const CommandSpec& shape,
                                       std::span<const std::string> arguments);

    bool WantsHelp() const { return wantsHelp_; }
    const std::string& Positional(std::size_t index) const { return positionals_.at(index); }
    bool Flag(std::string_view name) const;
    // A required hexadecimal option.
    std::uint32_t Hex(std::string_view name) const;
    std::optional<std::uint32_t> OptionalHex(std::string_view name) const;
    std::optional<std::string> OptionalText(std::string_view name) const;

private:
    ParsedCommand() = default;

    bool wantsHelp_ = false;
    std::vector<std::string> positionals_;
    std::map<std::string, std::string, std::less<>> texts_;
    std::map<std::string, std::uint32_t, std::less<>> numbers_;
};

std::string CommandUsage(const CommandSpec& shape);

} // namespace halvex::cli
