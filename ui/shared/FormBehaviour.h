#pragma once

// What the converter window does with its controls, the same in every
// toolkit: which click runs which conversion, the labels with a job of their
// own, where the window opens, where the focus starts and the text height the
// layout was drawn for. The form description (Unit1.ui) gives the controls;
// each window only maps these onto its toolkit. No toolkit here.

#include <array>
#include <exception>
#include <string_view>

#include "CardConversions.h"

namespace kavrino::form {

// Where the window opens, in pixels of the screen: the designed spot, not
// centred, whatever the dpi.
inline constexpr int DesignedLeft = 219;
inline constexpr int DesignedTop = 213;

// The layout was drawn for a text height of 13 pixels at 96 dpi; an em of 11
// pixels gives that in the faces the window uses.
inline constexpr int DesignDpi = 96;
inline constexpr int DesignedTextHeight = 13;
inline constexpr int DesignedEmHeight = 11;

// The control that has the focus when the window first comes up.
inline constexpr std::string_view FirstFocus = "Edit1";

// The label that wears the colour of an active title bar (the update link),
// and the one whose text is the maker's contact line (the form leaves it
// empty); both open the update page when clicked. The page's writer
// (web/build-steps/make-page.py) reads ContactLabel from here: keep it a plain string.
inline constexpr std::string_view ActiveCaptionLabel = "Label2";
inline constexpr std::string_view ContactLabel = "Label10";

// The click handlers of the converter form, for a `Form` that has
// RunConversion(void (*)(CardFields&)), OpenUpdatePage() and an application_
// with HandleException(). The conversions throw EConvertError on a text that
// does not read as a number, before any field changes.
template <typename Form>
class TFormClicks {
public:
    void Label2Click() { Self().OpenUpdatePage(); }
    void Button2Click() { Self().RunConversion(ConvertWg34DecimalToBytes); }
    void Button1Click() { Self().RunConversion(ConvertBytesToWg26Decimal); }
    void Button3Click() { Self().RunConversion(ConvertWg26DecimalToHex); }
    void Button4Click() { Self().RunConversion(ConvertHexBytesToWg34Decimal); }
    void Label10Click() { Self().OpenUpdatePage(); }

    using Handler = void (TFormClicks::*)();
    struct ClickBinding {
        std::string_view control;
        Handler handler;
    };
    // Which control's click calls which handler; a click anywhere else does
    // nothing.
    // Calls a handler from the toolkit's event delivery, which exceptions
    // must not unwind through: an error goes to the application, which shows
    // it.
    void ClickAtEdge(Handler handler) {
        try {
            (this->*handler)();
        } catch (const std::exception& error) {
            Self().application_.HandleException(error);
        }
    }

    static constexpr std::array<ClickBinding, 6> ClickBindings{{
        {"Button1", &TFormClicks::Button1Click},
        {"Button2", &TFormClicks::Button2Click},
        {"Button3", &TFormClicks::Button3Click},
        {"Button4", &TFormClicks::Button4Click},
        {ActiveCaptionLabel, &TFormClicks::Label2Click},
        {ContactLabel, &TFormClicks::Label10Click},
    }};

private:
    Form& Self() { return static_cast<Form&>(*this); }
};

}  // namespace kavrino::form
