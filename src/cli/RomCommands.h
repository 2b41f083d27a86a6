// halvex-cli's commands that work on a ROM: its graphics table and its blocks.
#pragma once

#include "CommandLine.h"

namespace halvex::cli {

void RunLzhList(const ParsedCommand& command);
void RunLzhExtract(const ParsedCommand& command);
void RunLzhInsert(const ParsedCommand& command);
void RunRleExtract(const ParsedCommand& command);
void RunRleInsert(const ParsedCommand& command);

} // namespace halvex::cli
