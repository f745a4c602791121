#pragma once

// GBK, the encoding Excel and Notepad write CSV in on a Chinese Windows:
// ASCII as it is, every other character as two bytes. Only what the exports
// and the person lists need: UTF-8 to GBK and back.

#include <cstddef>
#include <string>
#include <string_view>

namespace kavrino::cli {

// Appends `utf8` in GBK. On a character GBK cannot hold, or bytes that are
// not UTF-8, appends nothing more and returns false with `refused` set to
// where it is (a byte offset into `utf8`); what was appended before stays.
bool AppendGbkFromUtf8(std::string& out, std::string_view utf8, std::size_t& refused);

// Appends `gbk` as UTF-8. Returns false, with `refused` the byte offset,
// at a byte or pair of bytes that is no GBK character.
bool AppendUtf8FromGbk(std::string& out, std::string_view gbk, std::size_t& refused);

}  // namespace kavrino::cli
