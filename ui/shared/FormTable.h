#pragma once

// The shape of the table that make-form-table.py writes from the form
// description (Unit1.ui), for windows that build their controls themselves
// rather than through a toolkit's form loader. Plain data, no toolkit.

#include <array>
#include <cstdint>

namespace kavrino::form {

enum class ControlKind : std::uint8_t {
    Label,   // static text, drawn left-aligned at the top of its box, one line
    Edit,    // single-line edit field
    Button,  // push button, never a default button
};

struct Box {
    int left;
    int top;
    int width;
    int height;
};

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

inline constexpr int NotInTabOrder = -1;
inline constexpr int NoLengthLimit = 2147483647;

struct Control {
    const char* name;  // "Edit1", "Button4", "Label10": kind and number, as declared
    ControlKind kind;
    int number;        // the number in the name
    Box box;           // pixels of the client area at 96 dpi
    const char* text;  // caption or initial text, UTF-8; empty when set at run time
    const char* accessibleName;
    bool clickable;    // a label that reacts to a click
    bool ownTextColour;
    Colour textColour;  // when ownTextColour
    int tabIndex;       // place in the tab order, or NotInTabOrder
    int maxLength;      // edit fields: characters, NoLengthLimit for none
};

}  // namespace kavrino::form
