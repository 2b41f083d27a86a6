// halvex-cli: the command line over Halvex's core. This file only finds the command and runs it.
#include "CodecCommands.h"
#include "CommandLine.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace halvex::cli;

namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitError = 1;
constexpr int ExitUsage = 2;

const std::vector<CommandSpec>& Commands() {
    static const std::vector<CommandSpec> commands = {
        {"lzh decode",
         "IN OUT --size N",
         "Decodes the LZH stream in IN into OUT. N is the decoded size; the last match is written\n"
         "whole, so OUT may be up to 59 bytes longer.",
         2,
         {{"size", true}},
         RunLzhDecode},
        {"lzh encode",
         "IN OUT",
         "Encodes all of IN as an LZH stream into OUT.",
         2,
         {},
         RunLzhEncode},
        {"rle decode",
         "IN OUT",
         "Decodes the RLE block in IN (its 4-byte size, then run codes) into OUT.",
         2,
         {},
         RunRleDecode},
        {"rle encode",
         "IN OUT",
         "Encodes all of IN as an RLE block into OUT.",
         2,
         {},
         RunRleEncode},
    };
    return commands;
}

void PrintProgramHelp(std::FILE* to) {
    std::fprintf(to, "usage: halvex-cli COMMAND ARGUMENTS\n\ncommands:\n");
    for (const CommandSpec& command : Commands()) {
        std::fprintf(to, "  %s %s\n", std::string(command.words).c_str(),
                     std::string(command.synopsis).c_str());
    }
    std::fprintf(to, "\nNumbers are hexadecimal (\"1F\", \"0x1F\" or \"$1F\"). Output files appear "
                     "whole or not at all.\n'halvex-cli COMMAND --help' describes one command.\n");
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
        PrintProgramHelp(arguments.empty() ? stderr : stdout);
        return arguments.empty() ? ExitUsage : ExitSuccess;
    }
    const std::string words =
        arguments.size() > 1 ? arguments[0] + " " + arguments[1] : arguments[0];
    for (const CommandSpec& command : Commands()) {
        if (command.words != words) {
            continue;
        }
        try {
            const ParsedCommand parsed(command, std::span(arguments).subspan(2));
            if (parsed.WantsHelp()) {
                std::printf("%s\n\n%s\n", CommandUsage(command).c_str(),
                            std::string(command.help).c_str());
                return ExitSuccess;
            }
            command.run(parsed);
            return ExitSuccess;
        } catch (const UsageError& error) {
            std::fprintf(stderr, "halvex-cli %s: %s\n%s\n", words.c_str(), error.what(),
                         CommandUsage(command).c_str());
            return ExitUsage;
        } catch (const CommandError& error) {
            std::fprintf(stderr, "halvex-cli: %s\n", error.what());
            return ExitError;
        }
    }
    std::fprintf(stderr, "halvex-cli: unknown command '%s'; see 'halvex-cli --help'\n",
                 words.c_str());
    return ExitUsage;
}
