#pragma once

// JSON text as every front-end writes it: kavrino-cli's JSON Lines and
// lists, and the page's answers from the core.

#include <string>
#include <string_view>

namespace kavrino {

// A JSON string literal: quotes, backslashes and control characters escaped
// as JSON requires (the short escapes where JSON has them, else \u00XX);
// bytes that are not well-formed UTF-8 become U+FFFD, one for each broken
// sequence (its longest start that could have been well-formed).
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace kavrino
