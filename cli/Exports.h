#pragma once

// kavrino-cli's exports for an access system: CSV in UTF-8 with or without a
// byte order mark or in GBK, tab-separated text, xlsx; with or without a
// header row, header names of the user's own; a person list paired with the
// cards in order (--people); the cards read from a file, an xlsx sheet too
// (--input); the output written to a file whole or not at all (--output).
// RunCommandLineRead hands a batch with any of these options to RunExportBatch.

#include "BatchConversion.h"
#include "CommandRun.h"

namespace kavrino::cli {

// The most a file named by --people or --input may hold.
inline constexpr std::size_t kMaxListFileBytes = std::size_t{64} << 20;

int RunExportBatch(BatchOptions options, const CommandLineRead& read, int inputFd, int outputFd, int reportFd);

}  // namespace kavrino::cli
