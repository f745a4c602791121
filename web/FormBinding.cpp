// The page's way into the core: plain C functions over the seventeen field
// texts and the four buttons, called from kavrino.js. Texts cross as UTF-8
// bytes with their lengths (a pasted field may hold anything, NUL included).

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "CardConversions.h"
#include "ErrorText.h"
#include "FieldConversion.h"

namespace {

using kavrino::FieldTexts;

struct ButtonConversion {
    const char* name;
    void (*convert)(kavrino::CardFields&);
};

// What each button does, as the windows' Button1Click ... Button4Click.
constexpr std::array<ButtonConversion, 4> Buttons{{
    {"Button1", kavrino::ConvertBytesToWg26Decimal},
    {"Button2", kavrino::ConvertWg34DecimalToBytes},
    {"Button3", kavrino::ConvertWg26DecimalToHex},
    {"Button4", kavrino::ConvertHexBytesToWg34Decimal},
}};

struct PageState {
    std::array<std::string, FieldTexts.size()> typed;
    std::array<std::string, FieldTexts.size()> written;
    std::array<bool, FieldTexts.size()> changed{};
    std::string errorText;
    std::string errorDetails;
    bool errorShortened = false;
};

PageState& State() {
    static PageState state;
    return state;
}

std::size_t FieldIndex(const char* name) {
    for (std::size_t index = 0; index < FieldTexts.size(); ++index) {
        if (std::string_view(FieldTexts[index].name) == name) {
            return index;
        }
    }
    std::terminate();  // FieldConversion only asks for the fields it lists
}

bool ValidField(int index) { return index >= 0 && static_cast<std::size_t>(index) < FieldTexts.size(); }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int kavrino_field_count() { return static_cast<int>(FieldTexts.size()); }

EMSCRIPTEN_KEEPALIVE const char* kavrino_field_name(int index) {
    return ValidField(index) ? FieldTexts[static_cast<std::size_t>(index)].name : nullptr;
}

// Room for `bytes` bytes of the field's text, to be filled by the caller.
EMSCRIPTEN_KEEPALIVE char* kavrino_field_input(int index, std::size_t bytes) {
    if (!ValidField(index)) {
        return nullptr;
    }
    std::string& text = State().typed[static_cast<std::size_t>(index)];
    text.assign(bytes, '\0');
    return text.data();
}

EMSCRIPTEN_KEEPALIVE int kavrino_button_count() { return static_cast<int>(Buttons.size()); }

EMSCRIPTEN_KEEPALIVE const char* kavrino_button_name(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < Buttons.size() ? Buttons[static_cast<std::size_t>(index)].name
                                                                         : nullptr;
}

// Runs button `index`'s conversion over the typed texts. 1: done, the
// changed fields are marked; 0: the error box's texts are ready.
EMSCRIPTEN_KEEPALIVE int kavrino_click(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= Buttons.size()) {
        return 0;
    }
    PageState& state = State();
    state.changed.fill(false);
    state.errorText.clear();
    state.errorDetails.clear();
    state.errorShortened = false;
    try {
        kavrino::ConvertFields(
            Buttons[static_cast<std::size_t>(index)].convert,
            [&state](const char* name) { return state.typed[FieldIndex(name)]; },
            [&state](const char* name, const std::string& text) {
                const std::size_t field = FieldIndex(name);
                state.written[field] = text;
                state.changed[field] = true;
            });
    } catch (const std::exception& error) {
        state.errorText = kavrino::ErrorBoxText(error.what());
        state.errorShortened = kavrino::ErrorBoxTextIsShortened(error.what());
        if (state.errorShortened) {
            state.errorDetails = kavrino::ErrorBoxDetails(error.what());
        }
        return 0;
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE int kavrino_field_changed(int index) {
    return ValidField(index) && State().changed[static_cast<std::size_t>(index)] ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* kavrino_field_written(int index) {
    return ValidField(index) ? State().written[static_cast<std::size_t>(index)].data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE std::size_t kavrino_field_written_size(int index) {
    return ValidField(index) ? State().written[static_cast<std::size_t>(index)].size() : 0;
}

EMSCRIPTEN_KEEPALIVE const char* kavrino_error_text() { return State().errorText.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t kavrino_error_text_size() { return State().errorText.size(); }
EMSCRIPTEN_KEEPALIVE int kavrino_error_shortened() { return State().errorShortened ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* kavrino_error_details() { return State().errorDetails.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t kavrino_error_details_size() { return State().errorDetails.size(); }

}  // extern "C"
