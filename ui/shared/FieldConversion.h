#pragma once

// Runs a card conversion over a window's seventeen edit fields, the same way
// for every window: all texts read, converted, and only the changed ones
// written back.

#include <array>
#include <string>

#include "CardConversions.h"

namespace kavrino {

// Which field text belongs to which edit control, by the control's name.
struct FieldText {
    const char* name;
    std::string CardFields::*text;
};

inline constexpr std::array<FieldText, 17> FieldTexts{{
    {"Edit1", &CardFields::Edit1},   {"Edit2", &CardFields::Edit2},   {"Edit3", &CardFields::Edit3},
    {"Edit4", &CardFields::Edit4},   {"Edit5", &CardFields::Edit5},   {"Edit6", &CardFields::Edit6},
    {"Edit7", &CardFields::Edit7},   {"Edit8", &CardFields::Edit8},   {"Edit9", &CardFields::Edit9},
    {"Edit10", &CardFields::Edit10}, {"Edit11", &CardFields::Edit11}, {"Edit12", &CardFields::Edit12},
    {"Edit13", &CardFields::Edit13}, {"Edit14", &CardFields::Edit14}, {"Edit15", &CardFields::Edit15},
    {"Edit16", &CardFields::Edit16}, {"Edit17", &CardFields::Edit17},
}};

// readField(name) gives a field's text as UTF-8; writeField(name, text)
// sets it. A conversion that throws EConvertError does so before any field
// is written. Untouched fields keep their caret, selection and undo history.
template <typename ReadField, typename WriteField>
void ConvertFields(void (*convert)(CardFields&), ReadField readField, WriteField writeField) {
    CardFields fields;
    for (const FieldText& field : FieldTexts) {
        fields.*field.text = readField(field.name);
    }
    const CardFields before = fields;
    convert(fields);
    for (const FieldText& field : FieldTexts) {
        if (fields.*field.text != before.*field.text) {
            writeField(field.name, fields.*field.text);
        }
    }
}

}  // namespace kavrino
