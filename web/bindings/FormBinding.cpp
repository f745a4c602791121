// The page's way into the core: plain C functions over the seventeen field
// texts and the four buttons, called from kavrino.js. Texts cross as UTF-8
// bytes with their lengths (a pasted field may hold anything, NUL included).

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "CardConversions.h"
#include "ErrorText.h"
#include "FieldConversion.h"
#include "FormBehaviour.h"

namespace {

using kavrino::FieldTexts;

struct PageState {
    std::array<std::string, FieldTexts.size()> typed;
    std::array<std::string, FieldTexts.size()> written;
    std::array<bool, FieldTexts.size()> changed{};
    std::string errorText;
    std::string errorDetails;
    bool errorShortened = false;
    bool failed = false;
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

// What the windows' application does with an error from a click: here the
// error box's texts, for the page's dialog.
struct PageApplication {
    void HandleException(const std::exception& error) const {
        PageState& state = State();
        state.failed = true;
        state.errorText = kavrino::ErrorBoxText(error.what());
        state.errorShortened = kavrino::ErrorBoxTextIsShortened(error.what());
        if (state.errorShortened) state.errorDetails = kavrino::ErrorBoxDetails(error.what());
    }
};

// The windows' click handlers over the page's fields.
class PageForm : public kavrino::form::TFormClicks<PageForm> {
public:
    void RunConversion(void (*convert)(kavrino::CardFields&)) {
        PageState& state = State();
        kavrino::ConvertFields(
            convert, [&state](const char* name) { return state.typed[FieldIndex(name)]; },
            [&state](const char* name, const std::string& text) {
                const std::size_t field = FieldIndex(name);
                state.written[field] = text;
                state.changed[field] = true;
            });
    }
    // The two link labels are links of the page's own, which the browser opens.
    void OpenUpdatePage() {}

    PageApplication application_;
};

// The clicks the page hands to the core: every bound click but the links'.
const std::vector<PageForm::ClickBinding>& ConversionClicks() {
    static const std::vector<PageForm::ClickBinding> clicks = [] {
        std::vector<PageForm::ClickBinding> found;
        for (const auto& binding : PageForm::ClickBindings)
            if (binding.control != kavrino::form::ActiveCaptionLabel && binding.control != kavrino::form::ContactLabel)
                found.push_back(binding);
        return found;
    }();
    return clicks;
}

bool ValidClick(int index) { return index >= 0 && static_cast<std::size_t>(index) < ConversionClicks().size(); }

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

EMSCRIPTEN_KEEPALIVE int kavrino_button_count() { return static_cast<int>(ConversionClicks().size()); }

// The control names cross as NUL-terminated texts: they are the form's own.
EMSCRIPTEN_KEEPALIVE const char* kavrino_button_name(int index) {
    static std::vector<std::string> names;
    if (!ValidClick(index)) return nullptr;
    if (names.empty())
        for (const auto& click : ConversionClicks()) names.emplace_back(click.control);
    return names[static_cast<std::size_t>(index)].c_str();
}

// Runs control `index`'s click over the typed texts. 1: done, the changed
// fields are marked; 0: the error box's texts are ready.
EMSCRIPTEN_KEEPALIVE int kavrino_click(int index) {
    if (!ValidClick(index)) return 0;
    PageState& state = State();
    state.changed.fill(false);
    state.errorText.clear();
    state.errorDetails.clear();
    state.errorShortened = false;
    state.failed = false;
    static PageForm form;
    form.ClickAtEdge(ConversionClicks()[static_cast<std::size_t>(index)].handler);
    return state.failed ? 0 : 1;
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
