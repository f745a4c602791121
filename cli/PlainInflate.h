#pragma once

// Raw deflate (RFC 1951) inflated without zlib, for the build that has none:
// the page's wasm, which reads people lists and sheets of cards from xlsx
// files. Written for being small and bounded rather than fast; its answers
// and error texts are those of the zlib build's InflateRaw.

#include <cstddef>
#include <string>
#include <string_view>

namespace kavrino::cli {

// Inflates raw deflate `data` into `out`. Returns false with `error` set when
// the data is broken, or when it would inflate to more than `maxBytes` (then
// `out` holds more than `maxBytes`, as zlib's leaves it).
bool PlainInflateRaw(std::string_view data, std::size_t maxBytes, std::string& out, std::string& error);

}  // namespace kavrino::cli
