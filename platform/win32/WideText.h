#pragma once

// Windows speaks UTF-16; the core, the build-time texts and kavrino-cli's
// streams speak UTF-8. Windows programs only.

#include <string>
#include <string_view>

namespace kavrino {

// Invalid UTF-8 comes out as U+FFFD, never as a failure.
std::wstring WideFromUtf8(std::string_view text);

// A lone surrogate (possible in a pasted field) comes out as U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace kavrino
