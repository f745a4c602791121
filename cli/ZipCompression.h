#pragma once

// How this build compresses and inflates the zip entries of xlsx files: with
// zlib natively and on Windows (ZlibDeflate.cpp); on the page, which has no
// zlib, stored entries and an inflate of its own (StoredZip.cpp).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "ZipArchive.h"

namespace kavrino::cli {

// The deflater the xlsx files are written with; null where entries are stored.
[[nodiscard]] std::unique_ptr<ZipDeflater> MakeZipDeflater();

// Inflates raw deflate `data` into `out`. Returns false with `error` set when
// the data is broken, or when it would inflate to more than `maxBytes`.
bool InflateRaw(std::string_view data, std::size_t maxBytes, std::string& out, std::string& error);

}  // namespace kavrino::cli
