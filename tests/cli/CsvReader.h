#pragma once

// A strict reader of the CSV kavrino-cli writes, for the tests and the fuzz
// target to read its output back.

#include <string>
#include <string_view>
#include <vector>

namespace kavrino::cli::testing {

// RFC 4180: records of fields; quoted fields may hold commas, quotes ("") and
// line breaks, unquoted ones no quote, CR or LF. Each record must end in CRLF.
// Throws std::runtime_error on anything else.
std::vector<std::vector<std::string>> ReadCsv(std::string_view text);

}  // namespace kavrino::cli::testing
