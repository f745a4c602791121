#pragma once

// zlib's raw deflate and inflate for the zip archives of xlsx files, in the
// native and Windows builds.

#include <cstddef>
#include <string>
#include <string_view>

#include "ZipArchive.h"

namespace kavrino::cli {

class ZlibDeflater final : public ZipDeflater {
public:
    [[nodiscard]] std::string Deflate(std::string_view data) override;
};

// Inflates raw deflate `data` into `out`. Returns false with `error` set when
// the data is broken, or when it would inflate to more than `maxBytes`.
bool InflateRaw(std::string_view data, std::size_t maxBytes, std::string& out, std::string& error);

}  // namespace kavrino::cli
