// The shape of halvex-cli's commands and the parsing of their arguments.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::cli {

// Wrong arguments: the command cannot start (exit status 2).
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The command started and could not do its job (exit status 1).
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct OptionSpec {
    std::string_view name; // without the leading "--"
    bool takesValue;
};

class ParsedCommand;

struct CommandSpec {
    std::string_view words;    // "lzh decode"
    std::string_view synopsis; // "IN OUT --size N"
    std::string_view help;     // what it does and what its arguments mean
    std::size_t positionalCount;
    std::vector<OptionSpec> options;
    void (*run)(const ParsedCommand&);
};

class ParsedCommand {
public:
    // Throws UsageError for unknown options, missing values and a wrong number of positionals.
    ParsedCommand(const CommandSpec& shape, std::span<const std::string> arguments);

    bool WantsHelp() const { return wantsHelp_; }
    const std::string& Positional(std::size_t index) const { return positionals_.at(index); }
    bool Flag(std::string_view name) const;
    // A hexadecimal option; throws UsageError when it is missing (and required) or malformed.
    std::uint32_t HexOption(std::string_view name) const;
    std::optional<std::uint32_t> OptionalHexOption(std::string_view name) const;
    std::optional<std::string> OptionalText(std::string_view name) const;

private:
    bool wantsHelp_ = false;
    std::vector<std::string> positionals_;
    std::map<std::string, std::string, std::less<>> options_;
};

std::string CommandUsage(const CommandSpec& shape);

} // namespace halvex::cli
