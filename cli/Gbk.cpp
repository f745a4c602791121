/*
 * Converts text between UTF-8 and GBK with one table of UTF-16 units, laid out by lead and trail
 * byte. GbkUnits adds up the stored steps into that table, and CodesByUnit turns it round into a
 * sorted list for the other direction; both are built on first use and then kept. The two
 * converters walk their input one character at a time, append as they go, and stop at the first
 * one they cannot convert.
 */
#include "Gbk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "ShownText.h"

namespace kavrino::cli {
namespace {

#include "GbkTable.inc"

// Trail bytes run from 0x40 to 0xFE without 0x7F, so a place in the table and a trail byte differ
// by one more from 0x80 on.
constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kSkippedTrail = 0x7F;

// The trail byte's place among the trail bytes, which skip 0x7F.
std::size_t TrailIndex(unsigned trail) { return trail - kFirstTrail - (trail > kSkippedTrail ? 1U : 0U); }

// Each code's UTF-16 unit, 0 where GBK has none, by lead and trail. Made on
// the heap: a static array would be worked out by the optimiser and stored
// whole in the program, which the steps are there to avoid.
const std::vector<std::uint16_t>& GbkUnits() {
    static const auto units = [] {
        std::vector<std::uint16_t> made(std::size(kGbkUnitSteps));
        // The sum is cut to 16 bits at each step, so the table can go down as well as up: from
        // 0x4E02, a step of 0xFFFE leads to 0x4E00.
        std::uint16_t unit = 0;
        for (std::size_t i = 0; i < made.size(); ++i) made[i] = unit = static_cast<std::uint16_t>(unit + kGbkUnitSteps[i]);
        return made;
    }();
    return units;
}

// The inverse of TrailIndex: 62 gives 0x7E, and 63 would give 0x7F and so becomes 0x80.
unsigned TrailOfIndex(std::size_t index) {
    const auto trail = static_cast<unsigned>(index) + kFirstTrail;
    return trail >= kSkippedTrail ? trail + 1U : trail;
}

// The table turned round: each UTF-16 unit with its code, by unit.
const std::vector<std::pair<std::uint16_t, std::uint16_t>>& CodesByUnit() {
    static const auto codes = [] {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> made;
        const auto& units = GbkUnits();
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (units[i] == 0) continue;
            // The table holds one run of trail places for each lead byte. Place kGbkTrailCount +
            // 63 is lead 0x82 and trail 0x80, the code 0x8280.
            const auto lead = static_cast<unsigned>(i / kGbkTrailCount) + kFirstLead;
            const unsigned trail = TrailOfIndex(i % kGbkTrailCount);
            made.emplace_back(units[i], static_cast<std::uint16_t>((lead << 8U) | trail));
        }
        // The binary search in AppendGbkFromUtf8 relies on this order. Should two codes share a
        // unit, the lower code sorts first and is the one found.
        std::sort(made.begin(), made.end());
        return made;
    }();
    return codes;
}

}  // namespace

bool AppendGbkFromUtf8(std::string& out, std::string_view utf8, std::size_t& refused) {
    const auto& codes = CodesByUnit();
    std::size_t at = 0;
    while (at < utf8.size()) {
        const Utf8Piece piece = DecodeUtf8At(utf8, at);
        if (!piece.wellFormed) {
            refused = at;
            return false;
        }
        if (piece.codePoint < 0x80) {
            out += static_cast<char>(piece.codePoint);
        } else {
            // Units have 16 bits, so a code point above 0xFFFF matches no entry and is refused.
            const auto found = std::lower_bound(codes.begin(), codes.end(), piece.codePoint,
                                                [](const auto& entry, char32_t unit) { return entry.first < unit; });
            if (found == codes.end() || found->first != piece.codePoint) {
                refused = at;
                return false;
            }
            out += static_cast<char>(found->second >> 8U);
            out += static_cast<char>(found->second & 0xFFU);
        }
        at += piece.length;
    }
    return true;
}

bool AppendUtf8FromGbk(std::string& out, std::string_view gbk, std::size_t& refused) {
    std::size_t at = 0;
    while (at < gbk.size()) {
        const auto lead = static_cast<unsigned char>(gbk[at]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++at;
            continue;
        }
        // A lead byte at the very end gets trail 0, which is out of range, so it is refused
        // without reading past the text.
        const unsigned trail = at + 1 < gbk.size() ? static_cast<unsigned char>(gbk[at + 1]) : 0U;
        const bool pair = lead >= kFirstLead && lead < kFirstLead + kGbkLeadCount && trail >= kFirstTrail &&
                          trail <= 0xFEU && trail != kSkippedTrail;
        // The table is indexed only for a pair in range; 0 then covers both a bad pair and a code
        // without a character.
        const std::uint16_t unit =
            pair ? GbkUnits()[(lead - kFirstLead) * kGbkTrailCount + TrailIndex(trail)] : std::uint16_t{0};
        if (unit == 0) {
            refused = at;
            return false;
        }
        // A BMP character: two or three bytes of UTF-8.
        if (unit < 0x800U) {
            out += static_cast<char>(0xC0U | (unit >> 6U));
        } else {
            // For 0x4E2D the three bytes are E4, B8 and AD: the top 4 bits, the middle 6 and the
            // low 6.
            out += static_cast<char>(0xE0U | (unit >> 12U));
            out += static_cast<char>(0x80U | ((unit >> 6U) & 0x3FU));
        }
        out += static_cast<char>(0x80U | (unit & 0x3FU));
        at += 2;
    }
    return true;
}

}  // namespace kavrino::cli
