#include "CommandLine.h"

#include "uMain/hex/HexNumber.h"

#include <algorithm>

namespace halvex::cli {

ParsedCommand::ParsedCommand(const CommandSpec& shape, std::span<const std::string> arguments) {
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "--help" || argument == "-h") {
            wantsHelp_ = true;
            return;
        }
        if (!argument.starts_with("--")) {
            positionals_.push_back(argument);
            continue;
        }
        const std::string name = argument.substr(2);
        const auto option =
            std::find_if(shape.options.begin(), shape.options.end(),
                         [&](const OptionSpec& known) { return known.name == name; });
        if (option == shape.options.end()) {
            throw UsageError("unknown option '" + argument + "'");
        }
        if (!option->takesValue) {
            options_[name] = "";
        } else if (index + 1 < arguments.size()) {
            options_[name] = arguments[++index];
        } else {
            throw UsageError("option '" + argument + "' needs a value");
        }
    }
    if (positionals_.size() != shape.positionalCount) {
        throw UsageError("expected " + std::to_string(shape.positionalCount) +
                         " file arguments, got " + std::to_string(positionals_.size()));
    }
}

bool ParsedCommand::Flag(std::string_view name) const {
    return options_.contains(name);
}

std::optional<std::string> ParsedCommand::OptionalText(std::string_view name) const {
    const auto found = options_.find(name);
    if (found == options_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::uint32_t> ParsedCommand::OptionalHexOption(std::string_view name) const {
    const std::optional<std::string> text = OptionalText(name);
    if (!text) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> value = ParseHexNumber(*text);
    if (!value) {
        throw UsageError("--" + std::string(name) +
                         " wants a hexadecimal number of at most 32 bits, not '" + *text + "'");
    }
    return value;
}

std::uint32_t ParsedCommand::HexOption(std::string_view name) const {
    const std::optional<std::uint32_t> value = OptionalHexOption(name);
    if (!value) {
        throw UsageError("option --" + std::string(name) + " is required");
    }
    return *value;
}

std::string CommandUsage(const CommandSpec& shape) {
    return "usage: halvex-cli " + std::string(shape.words) + " " + std::string(shape.synopsis);
}

} // namespace halvex::cli
