// The identify panel's way into the core: one typed line read every way
// --from auto reads it (ReadEveryWay over the built-in formats and the
// user's own, as --formats-file adds them), handed to identify.js as one
// JSON text. Each reading carries what the panel draws:
// its fields, its frame bit by bit with each bit's role, each check with the
// bits it covers, the WG34 and WG26 numbers as the converter computes them,
// and why it ranks where it does: the core's reasons (a kind's key and its
// values), which the panel words in either language; and the line's verdict.
// The own-layouts panel (layouts.js) checks a layout line here, sets the
// user's formats and reads a frame in one layout.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "AutoReadings.h"
#include "CardConversions.h"
#include "CardFormats.h"
#include "CardLayout.h"
#include "CardShape.h"
#include "CardTexts.h"
#include "IntegerText.h"
#include "JsonText.h"
#include "Readings.h"

namespace {

using namespace kavrino;


struct IdentifyState {
    std::string typed;
    std::string json;
    std::string layouts;  // the own-layouts panel's text: a layout line, a formats file, ...
    // The built-in formats, then the user's own.
    std::unique_ptr<const FormatCatalog> catalog = std::make_unique<const FormatCatalog>();
};

IdentifyState& State() {
    static IdentifyState state;
    return state;
}

const FormatCatalog& Catalog() { return *State().catalog; }

bool IsBuiltIn(const CardFormat& format) { return !Catalog().IsOwn(format); }

void AppendMember(std::string& out, std::string_view name, std::string_view text) {
    out += ',';
    AppendJsonString(out, name);
    out += ':';
    AppendJsonString(out, text);
}

// Reasons as [[key, value, ...], ...], all as texts.
void AppendReasons(std::string& out, std::string_view name, const std::vector<AutoReason>& reasons) {
    out += ',';
    AppendJsonString(out, name);
    out += ":[";
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        if (i > 0) out += ',';
        out += '[';
        AppendJsonString(out, AutoReasonKey(reasons[i].kind));
        for (const std::string& value : reasons[i].values) {
            out += ',';
            AppendJsonString(out, value);
        }
        out += ']';
    }
    out += ']';
}

// A built-in format's model, its label before the bit count ("H10301",
// "Corporate 1000"; empty for "34-bit, card 32"): a name in every language.
std::string_view ModelOf(const CardFormat& format) {
    const std::string marker = std::to_string(format.bits) + "-bit";
    const std::size_t at = format.label.find(marker);
    std::string_view model = std::string_view(format.label).substr(0, at == std::string::npos ? 0 : at);
    while (!model.empty() && model.back() == ' ') model.remove_suffix(1);
    return model;
}

// The WG34 and WG26 numbers of a card value, by the converter's own chain.
void AppendCardNumbers(std::string& out, const CardValue& card) {
    CardFields fields;
    if (card.topByteKnown) {
        fields.Edit1 = FormatDecimal64(static_cast<std::int64_t>(card.bits));
        std::string wg34(kWg34Digits - std::min(kWg34Digits, fields.Edit1.size()), '0');
        wg34 += fields.Edit1;
        AppendMember(out, "wg34", wg34);
        ConvertWg34DecimalToBytes(fields);
    } else {
        const auto byte = [&card](int index) {
            return FormatHex32(static_cast<std::int32_t>((card.bits >> (index * kBitsPerByte)) & kByteMask),
                               static_cast<int>(kHexDigitsPerByte));
        };
        fields.Edit4 = byte(2);
        fields.Edit5 = byte(1);
        fields.Edit6 = byte(0);
    }
    ConvertBytesToWg26Decimal(fields);
    AppendMember(out, "wg26", fields.Edit2);
}

std::string_view FieldRoleName(const FormatField& field) {
    switch (field.role) {
        case FieldRole::Facility: return "fc";
        case FieldRole::Card: return "cn";
        case FieldRole::Other: break;
    }
    return field.name;
}

// Each bit's role, from bit 1: the field's name (fc, cn, ...), even, odd, one, zero or skip.
std::vector<std::string_view> BitRoles(const CardFormat& format) {
    std::vector<std::string_view> roles(static_cast<std::size_t>(format.bits), "skip");
    const auto at = [&roles](int position) -> std::string_view& { return roles[static_cast<std::size_t>(position - 1)]; };
    for (const FormatField& field : format.fields)
        for (int position = field.firstBit; position < field.firstBit + field.length; ++position)
            at(position) = FieldRoleName(field);
    for (const ParityBit& bit : format.parity) at(bit.position) = bit.parity == Parity::Even ? "even" : "odd";
    for (const FixedBit& bit : format.fixed) at(bit.position) = bit.one ? "one" : "zero";
    return roles;
}

// `parity`: "ok" or "fail" where another check than the frame's decides it.
void AppendFrame(std::string& out, const FormatReading& frame, std::string_view parity = {}) {
    const CardFormat& format = *frame.format;
    // A user's own format is "custom", shown by the name the user gave it.
    const bool own = !IsBuiltIn(format);
    AppendMember(out, "format", own ? kCustomFormatId : std::string_view(format.id));
    AppendMember(out, "label", own && format.label.empty() ? format.id : format.label);
    if (own)
        AppendMember(out, "id", format.id);
    else
        AppendMember(out, "model", ModelOf(format));
    AppendMember(out, "confidence", ConfidenceName(format.confidence));
    AppendMember(out, "parity", !parity.empty() ? parity : frame.wrongChecks == 0 ? "ok" : "fail");
    out += ",\"bits\":" + std::to_string(format.bits);
    AppendMember(out, "frame", FrameHexText(format.bits, frame.frame));
    AppendMember(out, "frameBin", FrameBinaryText(format.bits, frame.frame));
    out += ",\"fields\":[";
    for (std::size_t i = 0; i < format.fields.size(); ++i) {
        const FormatField& field = format.fields[i];
        if (i > 0) out += ',';
        out += '{';
        AppendJsonString(out, "name");
        out += ':';
        AppendJsonString(out, FieldRoleName(field));
        AppendMember(out, "word", field.word);
        AppendMember(out, "value", std::to_string(frame.fields[i]));
        AppendMember(out, "max", std::to_string(FieldMax(field)));
        out += ",\"length\":" + std::to_string(field.length);
        out += '}';
    }
    out += "],\"roles\":[";
    const auto roles = BitRoles(format);
    for (std::size_t i = 0; i < roles.size(); ++i) {
        if (i > 0) out += ',';
        AppendJsonString(out, roles[i]);
    }
    out += "],\"checks\":[";
    for (std::size_t check = 0; check < CheckCount(format); ++check) {
        if (check > 0) out += ',';
        const bool ok = (frame.wrongChecks & (std::uint64_t{1} << check)) == 0;
        out += "{\"at\":" + std::to_string(CheckPosition(format, check)) + ",\"ok\":" + (ok ? "true" : "false");
        if (check < format.parity.size()) {
            const ParityBit& bit = format.parity[check];
            const std::uint64_t covered = bit.coverMask & LowBitsMask(format.bits);
            AppendMember(out, "over", PositionList(format.bits, covered));
            out += ",\"ones\":" + std::to_string(std::popcount(frame.frame & covered));
        }
        out += '}';
    }
    out += ']';
}

void AppendReading(std::string& out, const AutoReading& reading) {
    out += '{';
    AppendJsonString(out, "readAs");
    out += ':';
    AppendJsonString(out, reading.readAs);
    AppendMember(out, "kind", AutoReadKindName(reading.kind));
    out += std::string(",\"consistent\":") + (reading.consistent ? "true" : "false");
    // A printed line's check is whether its numbers agree.
    if (reading.frame)
        AppendFrame(out, *reading.frame,
                    reading.kind == AutoReadKind::Printed ? (reading.consistent ? "ok" : "fail") : "");
    if (reading.card) AppendCardNumbers(out, *reading.card);
    AppendReasons(out, "reasons", reading.reasons);
    AppendMember(out, "note", reading.note);
    out += '}';
}

// --- The own-layouts panel --------------------------------------------------

// The layout without its name= and label=: what the user's layout is, apart
// from what it is called.
std::string ShapeText(const CardFormat& format) {
    CardFormat shape = format;
    shape.named = false;
    shape.label.clear();
    return LayoutText(shape);
}

void AppendError(std::string& out, std::string_view error) {
    out = "{\"ok\":false";
    AppendMember(out, "error", error);
    out += '}';
}

// A layout's shape for the form and the strip: its fields, parity bits,
// fixed and free bits.
void AppendShape(std::string& out, const CardFormat& format) {
    AppendMember(out, "layout", ShapeText(format));
    if (format.named) AppendMember(out, "name", format.id);
    AppendMember(out, "label", format.label);
    out += ",\"bits\":" + std::to_string(format.bits) + ",\"fields\":[";
    for (std::size_t i = 0; i < format.fields.size(); ++i) {
        const FormatField& field = format.fields[i];
        if (i > 0) out += ',';
        out += "{\"name\":";
        AppendJsonString(out, field.name);
        AppendMember(out, "word", field.word);
        out += ",\"first\":" + std::to_string(field.firstBit) + ",\"length\":" + std::to_string(field.length);
        AppendMember(out, "max", std::to_string(FieldMax(field)));
        out += '}';
    }
    out += "],\"parity\":[";
    for (std::size_t i = 0; i < format.parity.size(); ++i) {
        const ParityBit& bit = format.parity[i];
        if (i > 0) out += ',';
        out += "{\"at\":" + std::to_string(bit.position);
        AppendMember(out, "kind", bit.parity == Parity::Even ? "even" : "odd");
        AppendMember(out, "over", PositionList(format.bits, bit.coverMask));
        out += '}';
    }
    out += ']';
    std::uint64_t ones = 0;
    std::uint64_t zeros = 0;
    for (const FixedBit& bit : format.fixed) (bit.one ? ones : zeros) |= PositionBit(format.bits, bit.position);
    AppendMember(out, "one", PositionList(format.bits, ones));
    AppendMember(out, "zero", PositionList(format.bits, zeros));
    AppendMember(out, "skip", PositionList(format.bits, format.skipMask));
}

// The formats of a formats file, each as the panel keeps it.
void AppendFormats(std::string& out, std::span<const CardFormat> formats) {
    out = "{\"ok\":true,\"formats\":[";
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"id\":";
        AppendJsonString(out, formats[i].id);
        AppendMember(out, "label", formats[i].label);
        AppendMember(out, "layout", ShapeText(formats[i]));
        out += '}';
    }
    out += "]}";
}

// The first line of `text`, and `text` moved past it.
std::string_view TakeLine(std::string_view& text) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    return line;
}

}  // namespace

extern "C" {

// The longest line the core reads; a longer one is refused before it is read.
EMSCRIPTEN_KEEPALIVE std::size_t kavrino_identify_max_line() { return kMaxAutoLineLength; }

// Room for `bytes` bytes of the typed line, to be filled by the caller; null
// for a line longer than the core reads, which the page calls too long.
EMSCRIPTEN_KEEPALIVE char* kavrino_identify_input(std::size_t bytes) {
    if (bytes > kMaxAutoLineLength) return nullptr;
    std::string& typed = State().typed;
    typed.assign(bytes, '\0');
    return typed.data();
}

// Every kind of reason the core gives, by key, and every way another reader
// may turn a frame, by tag: {"reasons":[...],"turns":[...]}. The panel words each.
EMSCRIPTEN_KEEPALIVE void kavrino_identify_reason_keys() {
    std::string& out = State().json;
    out = "{\"reasons\":[";
    for (const AutoReasonKind kind : kAllAutoReasonKinds) {
        if (out.back() != '[') out += ',';
        AppendJsonString(out, AutoReasonKey(kind));
    }
    out += "],\"turns\":[";
    for (const Reading reading : kAllReadings) {
        if (reading == Reading::AsRead) continue;
        if (out.back() != '[') out += ',';
        AppendJsonString(out, ReadingTag(reading));
    }
    out += "]}";
}

// Whether the typed line holds full-width forms, which the core reads as
// ASCII wherever a person types (a line to read, a sample to learn from):
// {"wideForms":true} or false.
EMSCRIPTEN_KEEPALIVE void kavrino_identify_wide_forms() {
    IdentifyState& state = State();
    std::string narrowed;
    state.json = NarrowWideForms(state.typed, narrowed) ? "{\"wideForms\":true}" : "{\"wideForms\":false}";
}

// Reads the typed line every way; the answer is {"ok":..., "error":...,
// "verdict":[reasons], "readings":[...]}.
EMSCRIPTEN_KEEPALIVE void kavrino_identify() {
    IdentifyState& state = State();
    std::vector<AutoReading> readings;
    std::string error;
    const bool ok = ReadEveryWay(TrimLine(state.typed), Catalog(), readings, error);
    std::string& out = state.json;
    out = std::string("{\"ok\":") + (ok ? "true" : "false");
    AppendMember(out, "error", error);
    AppendReasons(out, "verdict", LineVerdict(readings));
    out += ",\"readings\":[";
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (i > 0) out += ',';
        AppendReading(out, readings[i]);
    }
    out += "]}";
}

// The formats, for the panel's picker: [{"id","label","model"?,"custom"?,"bits",
// "fields":[{"name","word","max","length"}...]}...].
EMSCRIPTEN_KEEPALIVE void kavrino_identify_formats() {
    std::string& out = State().json;
    out = "[";
    for (const CardFormat* format : Catalog().All()) {
        if (out.size() > 1) out += ',';
        out += "{\"id\":";
        AppendJsonString(out, format->id);
        AppendMember(out, "label", format->label.empty() ? format->id : format->label);
        if (IsBuiltIn(*format))
            AppendMember(out, "model", ModelOf(*format));
        else
            out += ",\"custom\":true";
        out += ",\"bits\":" + std::to_string(format->bits);
        out += ",\"fields\":[";
        for (std::size_t i = 0; i < format->fields.size(); ++i) {
            if (i > 0) out += ',';
            out += "{\"name\":";
            AppendJsonString(out, FieldRoleName(format->fields[i]));
            AppendMember(out, "word", format->fields[i].word);
            AppendMember(out, "max", std::to_string(FieldMax(format->fields[i])));
            out += ",\"length\":" + std::to_string(format->fields[i].length);
            out += '}';
        }
        out += "]}";
    }
    out += ']';
}

// The other way: the typed text is a format's id (as the catalog names it),
// then one decimal number a field of it, each ended by a line end. The answer
// is {"ok":true,"readings":[the frame]}, {"ok":false,"field":i,"problem":
// "notNumber" or "tooBig"}, or {"ok":false,"field":-1} for a format the
// catalog has not (one the user has just taken away).
EMSCRIPTEN_KEEPALIVE void kavrino_identify_encode() {
    IdentifyState& state = State();
    std::string& out = state.json;
    std::string_view rest = state.typed;
    const CardFormat* found = Catalog().Find(TakeLine(rest));
    if (found == nullptr) {
        out = "{\"ok\":false,\"field\":-1}";
        return;
    }
    const CardFormat& format = *found;
    FieldValues values{};
    for (std::size_t i = 0; i < format.fields.size(); ++i) {
        const std::string_view typed = TrimLine(TakeLine(rest));
        const bool digits = !typed.empty() && std::all_of(typed.begin(), typed.end(), IsDecimalDigit);
        const auto value = digits ? ExactDecimalDigits(typed) : std::nullopt;
        if (value) values[i] = *value;
        if (!value || values[i] > FieldMax(format.fields[i])) {
            out = "{\"ok\":false,\"field\":" + std::to_string(i);
            AppendMember(out, "problem", digits ? "tooBig" : "notNumber");
            out += '}';
            return;
        }
    }
    // As --from fc-cn reads the numbers in this format.
    AutoReading reading;
    reading.kind = AutoReadKind::FcCn;
    reading.readAs = std::string(AutoReadKindName(reading.kind)) + ":" + format.id;
    reading.frame = ReadInFormat(format, EncodeFrame(format, values));
    reading.card = CardValueOfFields(format, values);
    reading.reasons = ChecksReasons(*reading.frame);
    std::string frame;
    AppendReading(frame, reading);
    out = "{\"ok\":true,\"readings\":[" + frame + "]}";
}

// Room for `bytes` bytes of the own-layouts panel's text, to be filled by the
// caller; null past a megabyte, the most a formats file holds.
EMSCRIPTEN_KEEPALIVE std::size_t kavrino_layouts_max_text() { return kMaxFormatsFileBytes; }
EMSCRIPTEN_KEEPALIVE char* kavrino_layouts_input(std::size_t bytes) {
    if (bytes > kMaxFormatsFileBytes) return nullptr;
    std::string& text = State().layouts;
    text.assign(bytes, '\0');
    return text.data();
}

// The text as one layout line: {"ok":false,"error":the parser's message} or
// {"ok":true,"layout":the canonical line without name= and label=,"name"?,
// "label","bits","fields":[{"name","word","first","length","max"}],
// "parity":[{"at","kind","over"}],"one","zero","skip"}.
EMSCRIPTEN_KEEPALIVE void kavrino_layouts_check() {
    IdentifyState& state = State();
    CardFormat format;
    std::string error;
    if (!ParseLayout(state.layouts, format, error)) return AppendError(state.json, error);
    state.json = "{\"ok\":true";
    AppendShape(state.json, format);
    state.json += '}';
}

// The text is ID, a line end, LABEL, a line end, then a layout line: the
// formats-file line of that layout named ID and labelled LABEL, as
// {"ok":true,"line":...}, or the parser's error.
EMSCRIPTEN_KEEPALIVE void kavrino_layouts_named_line() {
    IdentifyState& state = State();
    std::string_view rest = state.layouts;
    const std::string_view id = TakeLine(rest);
    const std::string_view label = TakeLine(rest);
    CardFormat format;
    std::string error;
    if (!ParseLayout(rest, format, error)) return AppendError(state.json, error);
    format.id = id;
    format.named = true;
    format.label = label;
    // Read back, so that a name or label the language refuses is told here.
    const std::string line = LayoutText(format);
    if (!ParseLayout(line, format, error)) return AppendError(state.json, error);
    state.json = "{\"ok\":true";
    AppendMember(state.json, "line", line);
    state.json += '}';
}

// The text as a formats file: its formats {"ok":true,"formats":[{"id","label",
// "layout"}]} or the error naming its line, as --formats-file reads it. With
// `use` set, they become the user's own formats for identifying and the other
// way, after the built-in ones; a file that fails leaves those as they were.
EMSCRIPTEN_KEEPALIVE void kavrino_layouts_formats(int use) {
    IdentifyState& state = State();
    std::vector<CardFormat> formats;
    std::string error;
    if (!ReadFormatsText(state.layouts, formats, error)) return AppendError(state.json, error);
    AppendFormats(state.json, formats);
    if (use != 0) state.catalog = std::make_unique<const FormatCatalog>(std::move(formats));
}

// The text is a layout line, a line end, then a frame as a reader logs it
// (hex, or 0b and its bits; empty: the frame of every field 0, its parity
// bits set). {"ok":true,"reading":the frame as identify draws a reading} or
// {"ok":false,"error":the parser's message} or {"ok":false,"problem":
// "notDigits"|"length","bits","hexDigits"}.
EMSCRIPTEN_KEEPALIVE void kavrino_layouts_read_frame() {
    IdentifyState& state = State();
    std::string_view rest = state.layouts;
    const std::string_view line = TakeLine(rest);
    CardFormat format;
    std::string error;
    if (!ParseLayout(line, format, error)) return AppendError(state.json, error);
    const std::string_view typed = TrimLine(rest);
    std::uint64_t frame = EncodeFrame(format, {});
    if (!typed.empty()) {
        // As kavrino-cli --from frame --layout reads a frame.
        FrameText read;
        const bool digits = ReadFrameText(typed, FrameHexDigits(format.bits), read) == FrameTextError::None;
        if (!digits || !FrameTextFits(read, format.bits, false)) {
            state.json = "{\"ok\":false";
            AppendMember(state.json, "problem", digits ? "length" : "notDigits");
            state.json += ",\"bits\":" + std::to_string(format.bits) +
                          ",\"hexDigits\":" + std::to_string(FrameHexDigits(format.bits)) + '}';
            return;
        }
        frame = read.frame;
    }
    AutoReading reading;
    reading.kind = AutoReadKind::Frame;
    reading.readAs = std::string(AutoReadKindName(reading.kind)) + ":" + format.id;
    reading.frame = ReadInFormat(format, frame);
    reading.consistent = reading.frame->wrongChecks == 0;
    reading.card = CardValueOfFields(format, reading.frame->fields);
    reading.reasons = ChecksReasons(*reading.frame);
    state.json = "{\"ok\":true,\"reading\":";
    AppendReading(state.json, reading);
    state.json += '}';
}

// The text is a name, then the ids taken already, a line each:
// {"id":the layout id FreeLayoutId makes of them}.
EMSCRIPTEN_KEEPALIVE void kavrino_layouts_free_id() {
    IdentifyState& state = State();
    std::string_view rest = state.layouts;
    const std::string_view name = TakeLine(rest);
    std::vector<std::string_view> taken;
    while (!rest.empty()) taken.push_back(TakeLine(rest));
    state.json = "{\"ok\":true";
    AppendMember(state.json, "id", FreeLayoutId(name, taken));
    state.json += '}';
}

// The layout language's limits the panel's own checks and form follow.
EMSCRIPTEN_KEEPALIVE void kavrino_layouts_limits() {
    State().json = "{\"labelCharacters\":" + std::to_string(kMaxLabelCharacters) +
                   ",\"frameBits\":" + std::to_string(kMaxFrameBits) + '}';
}

EMSCRIPTEN_KEEPALIVE const char* kavrino_identify_result() { return State().json.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t kavrino_identify_result_size() { return State().json.size(); }

}  // extern "C"
