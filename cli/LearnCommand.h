#pragma once

// kavrino-cli --learn: sample lines "FRAME PRINTED" in, the card layouts
// that explain them out, one row a layout, best first (LayoutLearning.h has
// how they are found and ranked).

#include <cstddef>
#include <string>
#include <vector>

#include "CardLayout.h"
#include "LayoutLearning.h"
#include "RowFormats.h"

namespace kavrino::cli {

struct LearnOptions {
    int frameBits = 0;  // --bits; 0: the length the hex digits give (4d-3 to 4d bits), or the binary digits
    std::size_t most = kDefaultLearnedLayouts;  // --most: 1 to kMaxLearnedLayouts
    OutputFormat format = OutputFormat::Table;
    CsvEchoCells csvEchoCells = CsvEchoCells::FormulaGuarded;
    const FormatCatalog* catalog = nullptr;  // the formats known (--formats-file's too); null: the built-in ones
};

// Learns from `samples` (one sample each; blank ones and those starting
// with # are skipped), or from the lines of `inputFd` when there are none.
// Writes the layouts to `outputFd` in options.format, and every refused
// sample and the verdict to `reportFd`. Returns kExitSuccess when layouts
// explain every sample; kExitSomeRowFailed when none does (the nearest are
// written, each with the first sample it fails), when a sample is refused
// (nothing is learned then), or when reading or writing fails; kExitUsage
// for options out of range.
// The usage error of a --bits value that is not a frame length (1 to
// kMaxFrameBits), or of a --most value that is not a count of layouts (1 to
// kMaxLearnedLayouts); empty when the value is one.
[[nodiscard]] std::string BitsError(int frameBits);
[[nodiscard]] std::string MostError(std::size_t most);

int RunLearn(const LearnOptions& options, const std::vector<std::string>& samples, int inputFd, int outputFd,
             int reportFd);

}  // namespace kavrino::cli
