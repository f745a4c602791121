#pragma once

// The learner's words: each {} in a pattern takes the next argument. Inside
// the learner: callers outside conversion/ use LayoutLearning.h.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kavrino::learning {

inline std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string out;
    auto argument = arguments.begin();
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t hole = pattern.find("{}", at);
        if (hole == std::string_view::npos || argument == arguments.end()) {
            out += pattern.substr(at);
            break;
        }
        out += pattern.substr(at, hole - at);
        out += *argument++;
        at = hole + 2;
    }
    return out;
}

inline std::string Number(std::uint64_t value) { return std::to_string(value); }
inline std::string Number(int value) { return std::to_string(value); }

}  // namespace kavrino::learning
