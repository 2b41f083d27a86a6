// halvex-cli's commands that run one codec on a whole file.
#pragma once

#include "CommandLine.h"

namespace halvex::cli {

void RunLzhDecode(const ParsedCommand& command);
void RunLzhEncode(const ParsedCommand& command);
void RunRleDecode(const ParsedCommand& command);
void RunRleEncode(const ParsedCommand& command);

} // namespace halvex::cli
