// halvex-cli's commands that work on a ROM: its graphics table, its blocks and its header.
#pragma once

#include "CommandLine.h"

namespace halvex::cli {

Status RunLzhList(const ParsedCommand& command);
Status RunLzhExtract(const ParsedCommand& command);
Status RunLzhInsert(const ParsedCommand& command);
Status RunLzhExtractAll(const ParsedCommand& command);
Status RunLzhInsertAll(const ParsedCommand& command);
Status RunRleExtract(const ParsedCommand& command);
Status RunRleInsert(const ParsedCommand& command);
Status RunRomFixChecksum(const ParsedCommand& command);

} // namespace halvex::cli
