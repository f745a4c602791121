#pragma once

// The layout language: a card format as one line of blank-separated tokens,
// the same on the command line, in a formats file, on the page and in what
// Kavrino prints.
//
//   name=HID36-OEM bits=36 fc=2-17 cn=18-33 oem=34-35 odd=1:2-18 even=36:19-35
//
// bits=N (1 to 64) once; a field NAME=a-b or NAME=a, read most significant
// bit first (fc the facility, cn the card number); even=P:LIST and
// odd=P:LIST, a parity bit over the listed bits and ranges, computed in the
// order written; one=LIST and zero=LIST, fixed bits; skip=LIST, bits of any
// value; name=ID and label="..." optional. Every bit is claimed by exactly
// one token; keywords are case-insensitive.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CardFormats.h"

namespace kavrino {

inline constexpr std::string_view kCustomFormatId = "custom";
// The names of the two fields the rest of Kavrino knows.
inline constexpr std::string_view kFacilityFieldName = "fc";
inline constexpr std::string_view kCardFieldName = "cn";
// A layout line longer than this is refused before it is read.
inline constexpr std::size_t kMaxLayoutLength = 4096;
// A formats file is a few lines a format; a megabyte is far past any real one.
inline constexpr std::size_t kMaxFormatsFileBytes = std::size_t{1} << 20;
// name=ID: 1 to this many letters, digits, - and _.
inline constexpr std::size_t kMaxLayoutIdLength = 64;
// label="...": at most this many characters, as a person counts them.
inline constexpr std::size_t kMaxLabelCharacters = 200;

// Reads one layout line. On failure returns false, with `error` naming the
// token and the reason; `format` is then unspecified.
bool ParseLayout(std::string_view line, CardFormat& format, std::string& error);

// The layout in its one canonical form, which ParseLayout reads back to the
// same format: name, label, bits, the fields, fixed and skipped bits, then
// the parity bits in the order they are computed.
[[nodiscard]] std::string LayoutText(const CardFormat& format);

// "1,9,17,25", "3-4,6-7": a list of positions as the language writes it.
[[nodiscard]] std::string PositionList(int bits, std::uint64_t mask);

// A formats file: one layout a line, each with a name=; # starts a comment,
// blank lines are skipped. A name may be neither a built-in format's id or
// alias nor another line's. On failure returns false, with `error` naming the
// line ("line 3: ...").
bool ReadFormatsText(std::string_view text, std::vector<CardFormat>& formats, std::string& error);

// A name= for a layout called `name` (what a person calls it, in any
// script): its letters, digits, - and _, other runs as one -, starting with a
// letter ("layout-" else), "layout" when nothing is left; then -2, -3, ...
// until it is neither a built-in format's id or alias nor one of `taken`
// (compared without case, as formats files compare names).
[[nodiscard]] std::string FreeLayoutId(std::string_view name, std::span<const std::string_view> taken);

// The formats one run knows: the built-in ones, then the user's own.
class FormatCatalog {
public:
    FormatCatalog();
    explicit FormatCatalog(std::vector<CardFormat> userFormats);
    FormatCatalog(const FormatCatalog&) = delete;
    FormatCatalog& operator=(const FormatCatalog&) = delete;

    [[nodiscard]] std::span<const CardFormat* const> All() const { return all_; }
    [[nodiscard]] const CardFormat* Find(std::string_view name) const;
    // The user's own formats, in the order given, and whether a format of
    // this catalog is one of them rather than built in.
    [[nodiscard]] std::span<const CardFormat> Own() const { return own_; }
    [[nodiscard]] bool IsOwn(const CardFormat& format) const;

private:
    std::vector<CardFormat> own_;
    std::vector<const CardFormat*> all_;
};

}  // namespace kavrino
