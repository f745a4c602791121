#pragma once

// How this build compresses and inflates the zip entries of xlsx files:
// natively zlib inflates, and deflates on Windows, while the Linux build
// deflates with ISA-L, which is much faster (ZlibDeflate.cpp, IsalDeflate.cpp);
// on the page, which has neither, stored entries and an inflate of its own
// (StoredZip.cpp).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "ZipArchive.h"

namespace kavrino::cli {

// The deflater the xlsx files are written with; null where entries are stored.
[[nodiscard]] std::unique_ptr<ZipDeflater> MakeZipDeflater();

// Natively, each library's deflater by name, for the tests to hold them to
// one another; ISA-L's only where KAVRINO_DEFLATE_WITH_ISAL is defined.
[[nodiscard]] std::unique_ptr<ZipDeflater> MakeZlibDeflater();
[[nodiscard]] std::unique_ptr<ZipDeflater> MakeIsalDeflater();

// `deflater` run on a thread of its own, the pieces it is given deflated in
// order beside the caller's work; the same bytes. Null stays null; the page,
// which stores its entries, has no threads and keeps `deflater` as it is.
[[nodiscard]] std::unique_ptr<ZipDeflater> DeflatingAside(std::unique_ptr<ZipDeflater> deflater);

// Inflates raw deflate `data` into `out`. Returns false with `error` set when
// the data is broken, or when it would inflate to more than `maxBytes`.
bool InflateRaw(std::string_view data, std::size_t maxBytes, std::string& out, std::string& error);

}  // namespace kavrino::cli
