// The capture panel's way into the core: one stack of cards read from a desk
// reader (CardStack), in the batch module beside kavrino-cli's own code,
// which writes the stack's export. The panel (capture.js) runs the module on
// the page's own thread and calls it in the task of each read; each call
// takes its text from the input buffer and leaves a JSON answer.
//
// The stack's reads are kept by the panel in the browser's storage as lines,
// one a row: "AT_MS\tTEXT" and then "\tAT_MS" for each double read. A read
// ends at Tab, CR or LF, so its text holds none of them.

#include <emscripten/emscripten.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CardLayout.h"
#include "CardShape.h"
#include "CardStack.h"
#include "ReaderModes.h"
#include "JsonText.h"

namespace {

using namespace kavrino;

struct CaptureState {
    std::string input;
    std::string json;
    FormatCatalog catalog;
    std::unique_ptr<CardStack> stack = std::make_unique<CardStack>(StackSettings{}, catalog);
};

CaptureState& State() {
    static CaptureState state;
    return state;
}

CardStack& Stack() { return *State().stack; }

void AppendNumber(std::string& out, std::uint64_t value) { out += std::to_string(value); }

void AppendKey(std::string& out, std::string_view key) {
    if (out.back() != '{') out += ',';
    AppendJsonString(out, key);
    out += ':';
}

void AppendText(std::string& out, std::string_view key, std::string_view text) {
    AppendKey(out, key);
    AppendJsonString(out, text);
}

void AppendCard(std::string& out, const CardValue& card) {
    if (const auto wg34 = WriteAsReader(ReaderMode::Decimal10, card)) AppendText(out, "wg34", *wg34);
    if (const auto wg26 = WriteAsReader(ReaderMode::Decimal8, card)) AppendText(out, "wg26", *wg26);
    const std::uint32_t low = card.bits & kWg26DataMask;
    AppendKey(out, "fc");
    AppendNumber(out, low >> kCardGroupBits);
    AppendKey(out, "cn");
    AppendNumber(out, low & kMaxCardGroup);
}

// The format the read names: the frame's in a frame mode, the best
// reading's without a mode ("frame:H10301").
std::string_view FormatOfRow(const StackRow& row, const std::optional<ReaderMode>& mode) {
    if (mode) {
        switch (*mode) {
            case ReaderMode::Frame26:
            case ReaderMode::FacilityCard: return H10301Format().id;
            case ReaderMode::Frame34: return H10306Format().id;
            default: return {};
        }
    }
    const std::size_t colon = row.autoReadAs.find(':');
    return colon == std::string::npos ? std::string_view{} : std::string_view(row.autoReadAs).substr(colon + 1);
}

void AppendFault(std::string& out, const StackRow& row) {
    const ReaderRead& fault = row.fault;
    AppendKey(out, "fault");
    out += '{';
    AppendText(out, "kind", ReaderFaultKey(fault.fault));
    switch (fault.fault) {
        case ReaderFault::NotDigit:
        case ReaderFault::NotHexDigit: AppendText(out, "offending", row.offending); break;
        case ReaderFault::WrongLength:
            AppendKey(out, "length");
            AppendNumber(out, fault.length);
            AppendKey(out, "expected");
            AppendNumber(out, fault.expectedLength);
            break;
        case ReaderFault::GroupOutOfRange:
            AppendKey(out, "facility");
            AppendNumber(out, fault.facility);
            AppendKey(out, "card");
            AppendNumber(out, fault.cardGroup);
            break;
        case ReaderFault::ParityFails:
            AppendKey(out, "frameBits");
            AppendNumber(out, static_cast<std::uint64_t>(fault.frameBits));
            break;
        default: break;
    }
    out += '}';
}

void AppendRow(std::string& out, const StackRow& row, const std::optional<ReaderMode>& mode) {
    out += '{';
    AppendKey(out, "index");
    AppendNumber(out, row.index);
    AppendText(out, "input", row.read.text);
    AppendText(out, "status", StackStatusName(row.status));
    if (row.card) AppendCard(out, *row.card);
    if (const std::string_view format = FormatOfRow(row, mode); !format.empty() && row.card)
        AppendText(out, "format", format);
    if (!mode && !row.autoReadAs.empty()) AppendText(out, "readAs", row.autoReadAs);
    if (row.status == StackStatus::Duplicate) {
        AppendKey(out, "repeats");
        AppendNumber(out, row.repeats);
    }
    AppendKey(out, "doubleReads");
    AppendNumber(out, row.doubleReads);
    if (row.narrowed) AppendText(out, "narrowed", "1");
    if (row.status == StackStatus::Misread) {
        if (mode) AppendFault(out, row);
        else AppendText(out, "autoError", row.autoError);
    }
    out += '}';
}

void AppendCounts(std::string& out) {
    AppendKey(out, "counts");
    out += '{';
    for (const StackStatus status : {StackStatus::Ok, StackStatus::Duplicate, StackStatus::Misread, StackStatus::Known}) {
        AppendKey(out, StackStatusName(status));
        AppendNumber(out, Stack().Count(status));
    }
    AppendKey(out, "rows");
    AppendNumber(out, Stack().Rows().size());
    out += '}';
}

// Every row, for the calls that may change any row's status.
void AnswerAllRows() {
    std::string& out = State().json;
    const auto& mode = Stack().Settings().mode;
    out = "{";
    AppendKey(out, "rows");
    out += '[';
    for (const StackRow& row : Stack().Rows()) {
        if (out.back() == '}') out += ',';
        AppendRow(out, row, mode);
    }
    out += ']';
    AppendCounts(out);
    out += '}';
}

// A number from the page (a time in ms, a row's index), whole and not below 0.
std::uint64_t WholeNumber(double number) { return number > 0 ? static_cast<std::uint64_t>(number) : 0; }

std::optional<std::uint64_t> NumberAt(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The reads as the panel keeps them, back into rows; a line that is not one
// (a storage written by hand, cut short) is left out rather than guessed.
std::vector<std::vector<StackRead>> ReadsFromLines(std::string_view text) {
    std::vector<std::vector<StackRead>> reads;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::vector<std::string_view> parts;
        for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1))
            parts.push_back(line.substr(0, tab));
        parts.push_back(line);
        if (parts.size() < 2) continue;
        const auto first = NumberAt(parts[0]);
        if (!first) continue;
        std::vector<StackRead> row{{std::string(parts[1]), *first}};
        for (std::size_t i = 2; i < parts.size(); ++i)
            if (const auto at = NumberAt(parts[i])) row.push_back({row.front().text, *at});
        reads.push_back(std::move(row));
    }
    return reads;
}

std::string_view PrintedSampleFaultKey(PrintedSampleFault fault) {
    switch (fault) {
        case PrintedSampleFault::None: return "none";
        case PrintedSampleFault::Empty: return "empty";
        case PrintedSampleFault::NotPrinted: return "notPrinted";
        case PrintedSampleFault::Disagree: return "disagree";
    }
    return "none";
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* kavrino_capture_input(std::size_t bytes) {
    State().input.assign(bytes, '\0');
    return State().input.data();
}

// Input: the reader's mode id on the first line (empty: none, each read
// read every way), then the access system's list of known cards.
EMSCRIPTEN_KEEPALIVE void kavrino_capture_configure(double doubleReadWindowMs) {
    const std::string_view input = State().input;
    const std::size_t end = input.find('\n');
    const std::string_view id = input.substr(0, end);
    StackSettings settings;
    if (!id.empty()) {
        settings.mode = ReaderModeFromId(id);
        if (!settings.mode) {
            State().json = "{\"error\":\"mode\"}";
            return;
        }
    }
    settings.doubleReadWindowMs = WholeNumber(doubleReadWindowMs);
    if (end != std::string_view::npos) settings.known = ReadKnownCards(input.substr(end + 1));
    const std::size_t known = settings.known.size();
    Stack().SetSettings(std::move(settings));
    AnswerAllRows();
    State().json.pop_back();
    State().json += ",\"known\":" + std::to_string(known) + '}';
}

// Input: the read as typed, its end taken off. Answers the row it made or
// the row it was absorbed into.
EMSCRIPTEN_KEEPALIVE void kavrino_capture_add(double atMs) {
    const bool added = Stack().Add(State().input, WholeNumber(atMs));
    std::string& out = State().json;
    out = "{";
    AppendKey(out, "absorbed");
    out += added ? "false" : "true";
    AppendKey(out, "row");
    AppendRow(out, Stack().Rows().back(), Stack().Settings().mode);
    AppendCounts(out);
    out += '}';
}

EMSCRIPTEN_KEEPALIVE void kavrino_capture_undo() {
    Stack().UndoLast();
    AnswerAllRows();
}

EMSCRIPTEN_KEEPALIVE void kavrino_capture_delete(double index) {
    Stack().Delete(static_cast<std::size_t>(WholeNumber(index)));
    AnswerAllRows();
}

// Row `from` to place `to`: the card given to the person of row `to`.
EMSCRIPTEN_KEEPALIVE void kavrino_capture_move(double from, double to) {
    Stack().Move(static_cast<std::size_t>(WholeNumber(from)), static_cast<std::size_t>(WholeNumber(to)));
    AnswerAllRows();
}

// Input: the new read of row `index`, in its place.
EMSCRIPTEN_KEEPALIVE void kavrino_capture_read_again(double index, double atMs) {
    Stack().ReadAgain(static_cast<std::size_t>(WholeNumber(index)), State().input, WholeNumber(atMs));
    AnswerAllRows();
}

// Input: the reads as kavrino_capture_reads gave them.
EMSCRIPTEN_KEEPALIVE void kavrino_capture_restore() {
    Stack().Restore(ReadsFromLines(State().input));
    AnswerAllRows();
}

// The reads, as the panel keeps them (not JSON).
EMSCRIPTEN_KEEPALIVE void kavrino_capture_reads() {
    std::string& out = State().json;
    out.clear();
    for (const std::vector<StackRead>& row : Stack().Reads()) {
        out += std::to_string(row.front().atMs);
        out += '\t';
        out += row.front().text;
        for (std::size_t i = 1; i < row.size(); ++i) out += '\t' + std::to_string(row[i].atMs);
        out += '\n';
    }
}

// Input: what is printed on the sample card, a tab, and what the reader
// typed for it. Answers the printed card and the modes that explain the read.
EMSCRIPTEN_KEEPALIVE void kavrino_capture_modes() {
    const std::string_view input = State().input;
    const std::size_t tab = input.find('\t');
    const PrintedSample printed = ReadPrintedSample(input.substr(0, tab), State().catalog);
    std::string& out = State().json;
    out = "{";
    AppendKey(out, "printed");
    out += '{';
    AppendText(out, "fault", PrintedSampleFaultKey(printed.fault));
    if (printed.fault == PrintedSampleFault::None) AppendCard(out, printed.card);
    out += '}';
    AppendKey(out, "modes");
    out += '[';
    if (printed.fault == PrintedSampleFault::None && tab != std::string_view::npos) {
        for (const ReaderMode mode : ModesExplaining(printed.card, input.substr(tab + 1))) {
            if (out.back() != '[') out += ',';
            AppendJsonString(out, ReaderModeId(mode));
        }
    }
    out += "]}";
}

// Every mode's id, most common first, for the panel's picker.
EMSCRIPTEN_KEEPALIVE void kavrino_capture_mode_ids() {
    std::string& out = State().json;
    out = "[";
    for (const ReaderMode mode : AllReaderModes()) {
        if (out.back() != '[') out += ',';
        AppendJsonString(out, ReaderModeId(mode));
    }
    out += ']';
}

EMSCRIPTEN_KEEPALIVE const char* kavrino_capture_result() { return State().json.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t kavrino_capture_result_size() { return State().json.size(); }

}  // extern "C"
