#pragma once

// The face the converter window draws its texts in.

#include <windows.h>

namespace kavrino {

// The first installed of Microsoft YaHei, SimSun, NSimSun and WenQuanYi Micro
// Hei that has the Chinese glyphs, sized so that its text height is the
// layout's 13 pixels at 96 dpi (scaled to `dpi`); without any of them, the
// system's message font. The caller owns the font.
HFONT CreateFormFont(UINT dpi);

}  // namespace kavrino
