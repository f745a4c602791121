#include "CardLayout.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>

#include "CardShape.h"
#include "ShownText.h"

namespace kavrino {
namespace {

// What a refused layout is told, each naming the token it is about.
constexpr std::string_view kKeyBits = "bits";
constexpr std::string_view kKeyName = "name";
constexpr std::string_view kKeyLabel = "label";
constexpr std::string_view kKeyEven = "even";
constexpr std::string_view kKeyOdd = "odd";
constexpr std::string_view kKeyOne = "one";
constexpr std::string_view kKeyZero = "zero";
constexpr std::string_view kKeySkip = "skip";
constexpr std::string_view kWordFacility = "facility";
constexpr std::string_view kWordCard = "card";

// A quoted token is cut to this many characters at each end.
constexpr std::size_t kQuotedTokenEnds = 24;

constexpr char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsIdCharacter(char c) { return IsLetter(c) || IsDecimalDigit(c) || c == '-' || c == '_'; }
constexpr bool IsFieldNameCharacter(char c) { return IsLetter(c) || IsDecimalDigit(c) || c == '_'; }

std::string QuotedToken(std::string_view token) { return QuotedText(token, kQuotedTokenEnds); }

struct Token {
    std::string_view text;  // as written, quotes included
    std::string key;        // lower case
    std::string value;      // quotes removed, escapes read
};

// Splits the line at blanks outside double quotes; \" and \\ inside them.
bool SplitTokens(std::string_view line, std::vector<Token>& tokens, std::string& error) {
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at == line.size()) return true;
        const std::size_t start = at;
        Token token;
        bool inKey = true;
        bool quoted = false;
        for (; at < line.size() && (quoted || !IsBlank(line[at])); ++at) {
            const char c = line[at];
            if (inKey && c == '=') {
                inKey = false;
                continue;
            }
            if (inKey) {
                token.key += ToLower(c);
                continue;
            }
            if (c == '"') {
                quoted = !quoted;
            } else if (quoted && c == '\\' && at + 1 < line.size() && (line[at + 1] == '"' || line[at + 1] == '\\')) {
                token.value += line[++at];
            } else {
                token.value += c;
            }
        }
        token.text = line.substr(start, at - start);
        if (quoted) {
            error = QuotedToken(token.text) + ": the quote is not closed";
            return false;
        }
        if (inKey) {
            error = QuotedToken(token.text) + ": expected KEYWORD=VALUE (bits=26, fc=2-9, even=1:2-13)";
            return false;
        }
        tokens.push_back(std::move(token));
    }
}

// A bit position: 1 to 4 decimal digits (a frame has at most 64 bits).
std::optional<int> ReadPosition(std::string_view text) {
    constexpr std::size_t kMaxPositionDigits = 4;
    if (text.empty() || text.size() > kMaxPositionDigits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (!IsDecimalDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

class LayoutReader {
public:
    LayoutReader(CardFormat& format, std::string& error) : format_(format), error_(error) {}

    bool Read(std::string_view line) {
        if (line.size() > kMaxLayoutLength)
            return Fail("a layout is at most " + std::to_string(kMaxLayoutLength) + " characters; this one has " +
                        std::to_string(line.size()));
        std::vector<Token> tokens;
        if (!SplitTokens(line, tokens, error_)) return false;
        if (tokens.empty()) return Fail("empty layout: expected bits=N and the fields, such as bits=26 fc=2-9 cn=10-25");
        format_ = CardFormat{};
        // The length first, wherever it is written: every range is checked against it.
        const Token* bitsToken = nullptr;
        for (const Token& token : tokens) {
            if (token.key != kKeyBits) continue;
            if (bitsToken != nullptr) return Fail(QuotedToken(token.text) + ": bits= is given twice");
            bitsToken = &token;
        }
        if (bitsToken == nullptr) return Fail("no bits=N: the frame's length (1 to 64) is not given");
        const auto bits = ReadPosition(bitsToken->value);
        if (!bits || *bits < 1 || *bits > kMaxFrameBits)
            return Fail(QuotedToken(bitsToken->text) + ": a frame has 1 to 64 bits");
        format_.bits = *bits;
        claimedBy_.assign(static_cast<std::size_t>(format_.bits + 1), nullptr);
        parityAt_.assign(static_cast<std::size_t>(format_.bits + 1), -1);

        // Parity positions are claimed before any coverage is checked, so that
        // a bit covering a later parity bit is told apart from a field bit.
        int parityIndex = 0;
        for (const Token& token : tokens) {
            if (token.key != kKeyEven && token.key != kKeyOdd) continue;
            const std::size_t colon = token.value.find(':');
            if (colon == std::string::npos)
                return Fail(QuotedToken(token.text) + ": expected " + token.key + "=P:LIST, the parity bit and the bits it covers");
            const auto position = ReadPosition(std::string_view(token.value).substr(0, colon));
            if (!position)
                return Fail(QuotedToken(token.text) + ": " + QuotedToken(std::string_view(token.value).substr(0, colon)) +
                            " is not a bit position");
            if (!CheckInFrame(token, *position) || !Claim(token, *position, *position)) return false;
            parityAt_[static_cast<std::size_t>(*position)] = parityIndex++;
        }
        for (const Token& token : tokens)
            if (!ReadToken(token)) return false;
        parityIndex = 0;
        for (const Token& token : tokens) {
            if (token.key != kKeyEven && token.key != kKeyOdd) continue;
            if (!ReadParity(token, parityIndex++)) return false;
        }

        std::uint64_t unclaimed = 0;
        for (int p = 1; p <= format_.bits; ++p)
            if (claimedBy_[static_cast<std::size_t>(p)] == nullptr) unclaimed |= PositionBit(format_.bits, p);
        if (unclaimed != 0) {
            const bool one = (unclaimed & (unclaimed - 1)) == 0;
            return Fail(std::string(one ? "bit " : "bits ") + PositionList(format_.bits, unclaimed) +
                        (one ? " is" : " are") + " not claimed by any token (each bit from 1 to " +
                        std::to_string(format_.bits) + " needs a field, a parity bit, one=, zero= or skip=)");
        }
        // fc, then cn, then the others as written.
        std::stable_sort(format_.fields.begin(), format_.fields.end(),
                         [](const FormatField& a, const FormatField& b) { return a.role < b.role; });
        std::sort(format_.fixed.begin(), format_.fixed.end(),
                  [](const FixedBit& a, const FixedBit& b) { return a.position < b.position; });
        if (format_.id.empty()) format_.id = kCustomFormatId;
        return true;
    }

private:
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    bool CheckInFrame(const Token& token, int position) {
        if (position < 1) return Fail(QuotedToken(token.text) + ": bits are numbered from 1");
        if (position > format_.bits)
            return Fail(QuotedToken(token.text) + ": bit " + std::to_string(position) + " is past bits=" +
                        std::to_string(format_.bits));
        return true;
    }

    bool Claim(const Token& token, int first, int last) {
        for (int p = first; p <= last; ++p) {
            const Token*& owner = claimedBy_[static_cast<std::size_t>(p)];
            if (owner != nullptr)
                return Fail("bit " + std::to_string(p) + " is claimed twice: by " + QuotedToken(owner->text) + " and by " +
                            QuotedToken(token.text));
            owner = &token;
        }
        return true;
    }

    // "a-b" or "a".
    bool ReadRange(const Token& token, std::string_view text, int& first, int& last) {
        const std::size_t dash = text.find('-');
        const auto a = ReadPosition(text.substr(0, dash));
        const auto b = dash == std::string_view::npos ? a : ReadPosition(text.substr(dash + 1));
        if (!a || !b)
            return Fail(QuotedToken(token.text) + ": " + QuotedToken(text) + " is not a bit or a range of bits (a-b)");
        if (!CheckInFrame(token, *a) || !CheckInFrame(token, *b)) return false;
        if (*b < *a)
            return Fail(QuotedToken(token.text) + ": empty range " + QuotedToken(text) + " (the first bit comes first)");
        first = *a;
        last = *b;
        return true;
    }

    // "1,9,17,25", "3-4,6-7".
    bool ReadList(const Token& token, std::string_view text, std::uint64_t& mask) {
        mask = 0;
        if (text.empty()) return Fail(QuotedToken(token.text) + ": no bits listed");
        std::size_t at = 0;
        while (at <= text.size()) {
            const std::size_t comma = std::min(text.find(',', at), text.size());
            int first = 0;
            int last = 0;
            if (!ReadRange(token, text.substr(at, comma - at), first, last)) return false;
            for (int p = first; p <= last; ++p) mask |= PositionBit(format_.bits, p);
            at = comma + 1;
        }
        return true;
    }

    // The messages below say these numbers as text, which costs the page's first load less than writing them.
    static_assert(kMaxLayoutIdLength == 64 && kMaxLabelCharacters == 200);

    bool ReadToken(const Token& token) {
        const std::string& key = token.key;
        if (key == kKeyBits || key == kKeyEven || key == kKeyOdd) return true;
        if (key == kKeyName) {
            if (format_.named) return Fail(QuotedToken(token.text) + ": name= is given twice");
            if (token.value.empty() || token.value.size() > kMaxLayoutIdLength ||
                !std::all_of(token.value.begin(), token.value.end(), IsIdCharacter))
                return Fail(QuotedToken(token.text) + ": a name is 1 to 64 letters, digits, - and _");
            format_.id = token.value;
            format_.named = true;
            return true;
        }
        if (key == kKeyLabel) {
            if (labelSeen_) return Fail(QuotedToken(token.text) + ": label= is given twice");
            labelSeen_ = true;
            // Characters, as a person counts them: a Chinese one is three bytes.
            if (ShownSize(token.value, ControlCharacters::Kept, TextMeasure::Characters) > kMaxLabelCharacters ||
                std::any_of(token.value.begin(), token.value.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
                return Fail(QuotedToken(token.text) + ": a label is at most 200 characters, with no control characters");
            format_.label = token.value;
            return true;
        }
        if (key == kKeyOne || key == kKeyZero || key == kKeySkip) {
            std::uint64_t mask = 0;
            if (!ReadList(token, token.value, mask) || !ClaimMask(token, mask)) return false;
            if (key == kKeySkip) {
                format_.skipMask |= mask;
            } else {
                for (int p = 1; p <= format_.bits; ++p)
                    if ((mask & PositionBit(format_.bits, p)) != 0) format_.fixed.push_back({p, key == kKeyOne});
                if (key == kKeyOne) format_.oneMask |= mask;
            }
            return true;
        }
        return ReadField(token);
    }

    bool ClaimMask(const Token& token, std::uint64_t mask) {
        for (int p = 1; p <= format_.bits; ++p)
            if ((mask & PositionBit(format_.bits, p)) != 0 && !Claim(token, p, p)) return false;
        return true;
    }

    bool ReadField(const Token& token) {
        const std::string& name = token.key;
        const bool nameOk = !name.empty() && IsLetter(name[0]) && name.size() <= kMaxLayoutIdLength &&
                            std::all_of(name.begin(), name.end(), IsFieldNameCharacter);
        const bool rangeLike = !token.value.empty() && std::all_of(token.value.begin(), token.value.end(), [](char c) {
            return IsDecimalDigit(c) || c == '-';
        });
        if (!nameOk || (!rangeLike && !token.value.empty()))
            return Fail(QuotedToken(token.text) + ": unknown keyword " + QuotedToken(name) +
                        " (keywords: bits, name, label, even, odd, one, zero, skip; a field is NAME=a-b)");
        if (token.value.empty()) return Fail(QuotedToken(token.text) + ": empty field (a field is NAME=a-b)");
        for (const FormatField& field : format_.fields)
            if (field.name == name) return Fail(QuotedToken(token.text) + ": field " + name + " is given twice");
        if (format_.fields.size() == kMaxFormatFields)
            return Fail(QuotedToken(token.text) + ": a layout has at most " + std::to_string(kMaxFormatFields) + " fields");
        int first = 0;
        int last = 0;
        if (!ReadRange(token, token.value, first, last)) return false;
        if (last - first + 1 > kMaxFrameBits) return Fail(QuotedToken(token.text) + ": a field is at most 64 bits long");
        if (!Claim(token, first, last)) return false;
        FormatField field;
        field.name = name;
        field.role = name == kFacilityFieldName ? FieldRole::Facility : name == kCardFieldName ? FieldRole::Card : FieldRole::Other;
        field.word = field.role == FieldRole::Facility ? std::string(kWordFacility)
                     : field.role == FieldRole::Card   ? std::string(kWordCard)
                                                       : name;
        field.firstBit = first;
        field.length = last - first + 1;
        format_.fields.push_back(std::move(field));
        return true;
    }

    bool ReadParity(const Token& token, int index) {
        const std::size_t colon = token.value.find(':');
        const std::string_view list = std::string_view(token.value).substr(colon + 1);
        std::uint64_t mask = 0;
        if (!ReadList(token, list, mask)) return false;
        const int position = *ReadPosition(std::string_view(token.value).substr(0, colon));
        if ((mask & PositionBit(format_.bits, position)) != 0)
            return Fail(QuotedToken(token.text) + ": parity bit " + std::to_string(position) + " covers itself");
        for (int p = 1; p <= format_.bits; ++p) {
            if ((mask & PositionBit(format_.bits, p)) == 0) continue;
            const int later = parityAt_[static_cast<std::size_t>(p)];
            if (later > index)
                return Fail(QuotedToken(token.text) + ": covers bit " + std::to_string(p) + ", the parity bit of " +
                            QuotedToken(claimedBy_[static_cast<std::size_t>(p)]->text) +
                            ", which is computed later (parity bits are computed in the order written)");
        }
        format_.parity.push_back({position, token.key == kKeyEven ? Parity::Even : Parity::Odd, mask});
        return true;
    }

    CardFormat& format_;
    std::string& error_;
    std::vector<const Token*> claimedBy_;
    std::vector<int> parityAt_;  // the parity index at each position, or -1
    bool labelSeen_ = false;
};

void AppendLabel(std::string& out, std::string_view label) {
    out += "label=\"";
    for (const char c : label) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

std::uint64_t FixedMask(const CardFormat& format, bool one) {
    std::uint64_t mask = 0;
    for (const FixedBit& bit : format.fixed)
        if (bit.one == one) mask |= PositionBit(format.bits, bit.position);
    return mask;
}

}  // namespace

bool ParseLayout(std::string_view line, CardFormat& format, std::string& error) {
    LayoutReader reader(format, error);
    return reader.Read(line);
}

std::string PositionList(int bits, std::uint64_t mask) {
    std::string text;
    int runStart = 0;
    for (int p = 1; p <= bits + 1; ++p) {
        const bool set = p <= bits && (mask & PositionBit(bits, p)) != 0;
        if (set && runStart == 0) runStart = p;
        if (set || runStart == 0) continue;
        if (!text.empty()) text += ',';
        text += std::to_string(runStart);
        if (p - 1 != runStart) {
            text += '-';
            text += std::to_string(p - 1);
        }
        runStart = 0;
    }
    return text;
}

std::string LayoutText(const CardFormat& format) {
    std::string out;
    const auto separate = [&out] {
        if (!out.empty()) out += ' ';
    };
    if (format.named) out += std::string(kKeyName) + "=" + format.id;
    if (!format.label.empty()) {
        separate();
        AppendLabel(out, format.label);
    }
    separate();
    out += std::string(kKeyBits) + "=" + std::to_string(format.bits);
    for (const FormatField& field : format.fields) {
        out += ' ' + field.name + '=' + std::to_string(field.firstBit);
        if (field.length > 1) out += '-' + std::to_string(field.firstBit + field.length - 1);
    }
    const std::array<std::pair<std::string_view, std::uint64_t>, 3> lists = {
        {{kKeyOne, FixedMask(format, true)}, {kKeyZero, FixedMask(format, false)}, {kKeySkip, format.skipMask}}};
    for (const auto& [key, mask] : lists)
        if (mask != 0) out += ' ' + std::string(key) + '=' + PositionList(format.bits, mask);
    for (const ParityBit& bit : format.parity)
        out += ' ' + std::string(bit.parity == Parity::Even ? kKeyEven : kKeyOdd) + '=' +
               std::to_string(bit.position) + ':' + PositionList(format.bits, bit.coverMask);
    return out;
}

bool ReadFormatsText(std::string_view text, std::vector<CardFormat>& formats, std::string& error) {
    // The names given so far, in lower case (names are matched ignoring case):
    // a file of tens of thousands of layouts reads in linear time.
    std::unordered_set<std::string> names;
    const auto lowerName = [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(), ToLower);
        return name;
    };
    for (const CardFormat& format : formats) names.insert(lowerName(format.id));
    // Room for a format a line at once: moving tens of thousands of formats as the list grows costs more than reading them.
    formats.reserve(formats.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    const auto fail = [&](std::string message) {
        error = "line " + std::to_string(lineNumber) + ": " + std::move(message);
        return false;
    };
    while (at < text.size()) {
        ++lineNumber;
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.find('\0') != std::string_view::npos) return fail("holds a NUL byte: a formats file is text");
        line = TrimLine(line);
        if (line.empty() || line.front() == '#') continue;
        CardFormat format;
        if (!ParseLayout(line, format, error)) return fail(error);
        if (!format.named) return fail("a layout in a formats file needs a name= (letters, digits, - and _)");
        if (FindCardFormat(format.id) != nullptr)
            return fail("name=" + format.id + " is a built-in format's name already (see --list-formats)");
        if (!names.insert(lowerName(format.id)).second)
            return fail("name=" + format.id + " is given twice in this file");
        formats.push_back(std::move(format));
    }
    return true;
}

std::string FreeLayoutId(std::string_view name, std::span<const std::string_view> taken) {
    // Short enough that "layout-" and a count (of at most 16 digits: one a
    // name taken) still fit in a name.
    constexpr std::size_t kBaseLength = 40;
    static_assert(std::string_view("layout-").size() + kBaseLength + 1 + 16 <= kMaxLayoutIdLength);
    std::string id;
    std::size_t dashes = 0;  // written once a letter or digit follows: none at either end
    bool inRun = false;
    for (const char c : name) {
        if (c == '-' || !IsIdCharacter(c)) {
            if (c == '-' || !inRun) ++dashes;
            inRun = c != '-';
            continue;
        }
        if (!id.empty()) id.append(dashes, '-');
        dashes = 0;
        inRun = false;
        id += c;
    }
    id.resize(std::min(id.size(), kBaseLength));
    if (id.empty() || !IsLetter(id.front())) id.insert(0, id.empty() ? "layout" : "layout-");
    const std::size_t baseLength = id.size();
    // A page holds a hundred layouts at most: a scan costs less code than a set.
    const auto isTaken = [&taken](std::string_view candidate) {
        for (const std::string_view other : taken)
            if (other.size() == candidate.size() &&
                std::equal(other.begin(), other.end(), candidate.begin(),
                           [](char a, char b) { return ToLower(a) == ToLower(b); }))
                return true;
        return FindCardFormat(candidate) != nullptr;
    };
    for (std::uint64_t count = 2; isTaken(id); ++count) {
        id.resize(baseLength);
        id += '-';
        id += std::to_string(count);
    }
    return id;
}

FormatCatalog::FormatCatalog() : FormatCatalog(std::vector<CardFormat>{}) {}

FormatCatalog::FormatCatalog(std::vector<CardFormat> userFormats) : own_(std::move(userFormats)) {
    for (const CardFormat& format : BuiltInFormats()) all_.push_back(&format);
    for (const CardFormat& format : own_) all_.push_back(&format);
}

const CardFormat* FormatCatalog::Find(std::string_view name) const {
    if (const CardFormat* format = FindCardFormat(own_, name)) return format;
    return FindCardFormat(name);
}

bool FormatCatalog::IsOwn(const CardFormat& format) const {
    return std::any_of(own_.begin(), own_.end(), [&](const CardFormat& own) { return &own == &format; });
}

}  // namespace kavrino
