// halvex-cli's commands that work on a ROM: its graphics table and its blocks.
#pragma once

#include "CommandLine.h"

namespace halvex::cli {

Status RunLzhList(const ParsedCommand& command);
Status RunLzhExtract(const ParsedCommand& command);
Status RunLzhInsert(const ParsedCommand& command);
Status RunRleExtract(const ParsedCommand& command);
Status RunRleInsert(const ParsedCommand& command);

} // namespace halvex::cli
