#pragma once

// What every converter window must show, written down by hand for the tests
// of both windows (Qt on Linux, Win32 on Windows): the 31 controls with their
// kinds, places, texts and accessible names, the fields' initial texts and
// the tab order. Never
// read back from the form description or from the code under test.
// Plain C++ with UTF-8 texts, so that any toolkit's test can use it.

#include <array>

namespace kavrino::test {

enum class ExpectedKind { Label, Edit, Button };

struct ExpectedControl {
    const char* name;
    ExpectedKind kind;
    int left;
    int top;
    int width;
    int height;
    // Caption or initial text; nullptr for Label10, which shows the maker's
    // contact line ("QQ：" and the number the build was configured with).
    const char* text;
    // What a screen reader announces: a label's and a button's caption, a
    // field's role in English; nullptr for Label10, whose name is its text.
    const char* accessibleName;
};

// Row by row from the top, in pixels of the client area at 96 dpi.
inline constexpr std::array<ExpectedControl, 31> ExpectedControls{{
    {"Label9", ExpectedKind::Label, 32, 28, 97, 13, "请输入16进制", "请输入16进制"},
    {"Edit10", ExpectedKind::Edit, 128, 24, 33, 21, "0C", "Typed hex byte 3 (most significant)"},
    {"Edit11", ExpectedKind::Edit, 168, 24, 33, 21, "A7", "Typed hex byte 2"},
    {"Edit12", ExpectedKind::Edit, 208, 24, 33, 21, "3E", "Typed hex byte 1"},
    {"Edit13", ExpectedKind::Edit, 248, 24, 33, 21, "51", "Typed hex byte 0 (least significant)"},
    {"Label10", ExpectedKind::Label, 302, 26, 89, 13, nullptr, nullptr},
    {"Label8", ExpectedKind::Label, 32, 56, 169, 13, "10位10进制WG34卡号[必须10位]", "10位10进制WG34卡号[必须10位]"},
    {"Edit1", ExpectedKind::Edit, 208, 50, 73, 21, "0000000000", "WG34 card number, decimal"},
    {"Button4", ExpectedKind::Button, 296, 48, 97, 25, "转10进制", "转10进制"},
    {"Label5", ExpectedKind::Label, 32, 86, 89, 13, "WG34的16进制", "WG34的16进制"},
    {"Edit3", ExpectedKind::Edit, 128, 80, 33, 21, "00", "WG34 byte 3 (most significant)"},
    {"Edit4", ExpectedKind::Edit, 168, 80, 33, 21, "00", "WG34 byte 2"},
    {"Edit5", ExpectedKind::Edit, 208, 80, 33, 21, "00", "WG34 byte 1"},
    {"Edit6", ExpectedKind::Edit, 248, 80, 33, 21, "00", "WG34 byte 0 (least significant)"},
    {"Button2", ExpectedKind::Button, 296, 78, 97, 25, "转为16进制", "转为16进制"},
    {"Label3", ExpectedKind::Label, 32, 120, 177, 13, "8位10进制WG26卡号[必须8位]", "8位10进制WG26卡号[必须8位]"},
    {"Edit2", ExpectedKind::Edit, 216, 114, 65, 21, "00000000", "WG26 card number, decimal"},
    {"Button1", ExpectedKind::Button, 296, 112, 97, 25, "再转10进制", "再转10进制"},
    {"Label6", ExpectedKind::Label, 32, 150, 97, 13, "WG26的16进制", "WG26的16进制"},
    {"Edit7", ExpectedKind::Edit, 128, 146, 33, 21, "00", "WG26 hex, leading byte"},
    {"Edit8", ExpectedKind::Edit, 168, 146, 33, 21, "00", "WG26 hex, 3-digit group"},
    {"Edit9", ExpectedKind::Edit, 208, 146, 73, 21, "0000", "WG26 hex, 5-digit group"},
    {"Edit14", ExpectedKind::Edit, 128, 170, 33, 21, "00", "WG26 hex bytes, leading byte"},
    {"Edit15", ExpectedKind::Edit, 168, 170, 33, 21, "00", "WG26 hex bytes, 3-digit group"},
    {"Edit16", ExpectedKind::Edit, 208, 170, 33, 21, "00", "WG26 hex bytes, 5-digit group high byte"},
    {"Edit17", ExpectedKind::Edit, 248, 170, 33, 21, "00", "WG26 hex bytes, 5-digit group low byte"},
    {"Button3", ExpectedKind::Button, 296, 144, 97, 49, "再转16进制", "再转16进制"},
    {"Label1", ExpectedKind::Label, 32, 204, 361, 13, "说明:本程序适用于计算将10位WG34卡号,转换为8位WG26！", "说明:本程序适用于计算将10位WG34卡号,转换为8位WG26！"},
    {"Label4", ExpectedKind::Label, 32, 222, 353, 13, "注：请按照位数输入10进制卡号，不足位数时需前面填0补充！", "注：请按照位数输入10进制卡号，不足位数时需前面填0补充！"},
    {"Label7", ExpectedKind::Label, 32, 241, 313, 13, "====希望对一卡通系统整合的朋友有帮助！====20091226", "====希望对一卡通系统整合的朋友有帮助！====20091226"},
    {"Label2", ExpectedKind::Label, 352, 240, 57, 13, "软件更新", "软件更新"},
}};

inline constexpr int ExpectedClientWidth = 416;
inline constexpr int ExpectedClientHeight = 263;
inline constexpr int ExpectedLeft = 219;
inline constexpr int ExpectedTop = 213;

// The seventeen fields in number order, and what they start with.
inline constexpr std::array<const char*, 17> EditNames{
    "Edit1",  "Edit2",  "Edit3",  "Edit4",  "Edit5",  "Edit6",  "Edit7",  "Edit8",  "Edit9",
    "Edit10", "Edit11", "Edit12", "Edit13", "Edit14", "Edit15", "Edit16", "Edit17",
};
inline constexpr std::array<const char*, 17> InitialTexts{
    "0000000000", "00000000", "00", "00", "00", "00", "00", "00", "0000",
    "0C",         "A7",       "3E", "51", "00", "00", "00", "00",
};

// Tab goes this way, Shift+Tab back, wrapping at both ends; labels take no focus.
inline constexpr std::array<const char*, 21> TabOrder{
    "Edit1",  "Edit2",  "Button1", "Edit3",  "Edit4",  "Edit5",  "Edit6",  "Button2", "Edit7",  "Edit8",  "Edit9",
    "Button3", "Edit10", "Edit11", "Edit12", "Edit13", "Button4", "Edit14", "Edit15", "Edit16", "Edit17",
};

}  // namespace kavrino::test
