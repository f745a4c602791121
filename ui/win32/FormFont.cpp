#include "FormFont.h"

#include <array>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "FormBehaviour.h"
#include "Unit1Form.h"
#include "WideText.h"

namespace kavrino {
namespace {

constexpr std::array<const wchar_t*, 4> PreferredFaces{
    L"Microsoft YaHei",
    L"SimSun",
    L"NSimSun",
    L"WenQuanYi Micro Hei",
};

// The designed em height is where the search for the designed text height
// starts.
using form::DesignDpi;
using form::DesignedEmHeight;
using form::DesignedTextHeight;

class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc() { ReleaseDC(nullptr, dc_); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

bool InstalledWithChineseCharset(HDC dc, const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = GB2312_CHARSET;
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(dc, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

HFONT CreateFace(const wchar_t* face, int emHeight) {
    return CreateFontW(-emHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

int TextHeightIn(HDC dc, HFONT font) {
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    return metrics.tmHeight;
}

// Every character of the captions beyond ASCII.
bool HasEveryGlyph(HDC dc, HFONT font) {
    static const std::wstring characters = WideFromUtf8(form::Unit1::CaptionCharacters);
    const int count = static_cast<int>(characters.size());
    std::vector<WORD> glyphs(characters.size());
    const HGDIOBJ previous = SelectObject(dc, font);
    const DWORD converted = GetGlyphIndicesW(dc, characters.c_str(), count, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, previous);
    if (converted != static_cast<DWORD>(count)) {
        return false;
    }
    for (const WORD glyph : glyphs) {
        if (glyph == 0xFFFF) {
            return false;
        }
    }
    return true;
}

// The em height whose text height comes closest to `targetHeight`, starting
// from the designed ratio; faces differ a pixel or two in their line gap.
HFONT CreateAtTextHeight(HDC dc, const wchar_t* face, int targetHeight, UINT dpi) {
    int emHeight = MulDiv(DesignedEmHeight, static_cast<int>(dpi), DesignDpi);
    HFONT best = nullptr;
    int bestDistance = 0;
    for (int attempt = 0; attempt < 4 && emHeight > 0; ++attempt) {
        HFONT font = CreateFace(face, emHeight);
        if (font == nullptr) {
            break;
        }
        const int height = TextHeightIn(dc, font);
        const int distance = std::abs(height - targetHeight);
        if (best == nullptr || distance < bestDistance) {
            if (best != nullptr) {
                DeleteObject(best);
            }
            best = font;
            bestDistance = distance;
        } else {
            DeleteObject(font);
        }
        if (distance == 0 || height <= 0) {
            break;
        }
        emHeight += targetHeight - height;
    }
    return best;
}

using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

HFONT CreateMessageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // Windows 10 gives the metrics for any dpi; older ones for the system's.
    const auto forDpi = reinterpret_cast<SystemParametersInfoForDpiFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
    const bool read = forDpi != nullptr
                          ? forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) != FALSE
                          : SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != FALSE;
    if (!read) {
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace

HFONT CreateFormFont(UINT dpi) {
    const ScreenDc screen;
    const int targetHeight = MulDiv(DesignedTextHeight, static_cast<int>(dpi), DesignDpi);
    for (const wchar_t* face : PreferredFaces) {
        if (!InstalledWithChineseCharset(screen.Get(), face)) {
            continue;
        }
        HFONT font = CreateAtTextHeight(screen.Get(), face, targetHeight, dpi);
        if (font != nullptr && HasEveryGlyph(screen.Get(), font)) {
            return font;
        }
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
    return CreateMessageFont(dpi);
}

}  // namespace kavrino
