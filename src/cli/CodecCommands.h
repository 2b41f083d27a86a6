// halvex-cli's commands that run one codec on a whole file.
#pragma once

#include "CommandLine.h"

namespace halvex::cli {

Status RunLzhDecode(const ParsedCommand& command);
Status RunLzhEncode(const ParsedCommand& command);
Status RunRleDecode(const ParsedCommand& command);
Status RunRleEncode(const ParsedCommand& command);

} // namespace halvex::cli
