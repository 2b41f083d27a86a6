/*
 * Turns a command's arguments into a ParsedCommand by matching them against its CommandSpec. Parse
 * walks the arguments once, sorting them into positionals, texts and numbers, and then checks what
 * can only be known at the end: required options and the number of positionals. The lookups
 * afterwards rely on those checks, so a command must ask for its options by the names and kinds in
 * its own spec.
 */
#include "CommandLine.h"

#include "uMain/hex/HexNumber.h"

#include <algorithm>

namespace halvex::cli {

Result<ParsedCommand> ParsedCommand::Parse(const CommandSpec& shape,
                                           std::span<const std::string> arguments) {
    ParsedCommand parsed;
    std::vector<std::string_view> given;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "--help" || argument == "-h") {
            // Help skips the checks that follow, so it works without the required arguments. The
            // result may be half filled, and WantsHelp has to be asked before anything else. A
            // mistake standing before --help is still reported first.
            parsed.wantsHelp_ = true;
            return parsed;
        }
        // Only two dashes mark an option: a single-dash word other than -h counts as a file name.
        if (!argument.starts_with("--")) {
            parsed.positionals_.push_back(argument);
            continue;
        }
        const std::string name = argument.substr(2);
        const auto option =
            std::find_if(shape.options.begin(), shape.options.end(),
                         [&](const OptionSpec& known) { return known.name == name; });
        if (option == shape.options.end()) {
            return Failure{"unknown option '" + argument + "'"};
        }
        if (std::find(given.begin(), given.end(), option->name) != given.end()) {
            return Failure{"option '" + argument + "' is given twice"};
        }
        // These views point into the spec's names, not into the local name, which dies at the end
        // of this turn.
        given.push_back(option->name);
        if (option->kind == OptionKind::Flag) {
            // A flag is recorded by its key alone, which is what Flag looks for.
            parsed.texts_[name] = "";
            continue;
        }
        if (index + 1 == arguments.size()) {
            return Failure{"option '" + argument + "' needs a value"};
        }
        // The next argument is the value whatever it looks like: in "--png --force" the picture is
        // named "--force" and no flag is set. The increment keeps the loop from seeing it again.
        const std::string& value = arguments[++index];
        if (option->kind == OptionKind::Text) {
            if (option->check) {
                if (const Status checked = option->check(value); !checked) {
                    return checked.Error();
                }
            }
            parsed.texts_[name] = value;
            continue;
        }
        const std::optional<std::uint32_t> number = ParseHexNumber(value);
        if (!number) {
            return Failure{argument + " wants a hexadecimal number of at most 32 bits, not " +
                           Quoted(value)};
        }
        parsed.numbers_[name] = *number;
    }
    for (const OptionSpec& option : shape.options) {
        if (option.required && std::find(given.begin(), given.end(), option.name) == given.end()) {
            return Failure{"option --" + std::string(option.name) + " is required"};
        }
    }
    // Once this has passed, Positional works for each index below the spec's count.
    if (parsed.positionals_.size() != shape.positionalCount) {
        return Failure{"expected " + std::to_string(shape.positionalCount) +
                       " file arguments, got " + std::to_string(parsed.positionals_.size())};
    }
    return parsed;
}

bool ParsedCommand::Flag(std::string_view name) const {
    return texts_.contains(name);
}

std::uint32_t ParsedCommand::Hex(std::string_view name) const {
    // There is no test for a missing name: it must be a Hex option that the spec marks as
    // required, which Parse has then made sure of. Others go through OptionalHex.
    return numbers_.find(name)->second;
}

std::optional<std::uint32_t> ParsedCommand::OptionalHex(std::string_view name) const {
    const auto found = numbers_.find(name);
    if (found == numbers_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string> ParsedCommand::OptionalText(std::string_view name) const {
    const auto found = texts_.find(name);
    if (found == texts_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string CommandUsage(const CommandSpec& shape) {
    return "usage: halvex-cli " + std::string(shape.words) + " " + std::string(shape.synopsis);
}

} // namespace halvex::cli
