#pragma once

// The converter window on Win32: seventeen edit fields, four conversion
// buttons and ten labels, created from the table of the form description
// (Unit1.ui) as standard EDIT, BUTTON and STATIC controls. TForm1 adds its
// click handlers, the colours, the font and the keyboard rules.

#include <windows.h>

#include <array>

#include "TApplication.h"
#include "Unit1Form.h"

namespace kavrino {

struct CardFields;

class TForm1 final : public TCustomForm {
public:
    explicit TForm1(TApplication& application);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;
    ~TForm1() override;

    HWND Handle() const override { return window_; }
    bool PreTranslateMessage(const MSG& message) override;

    // Click handlers. The conversions throw EConvertError on a text that does
    // not read as a number, before any field changes; the window procedure
    // catches at its edge and hands the error to the application.
    void Label2Click();
    void Button2Click();
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Label10Click();

private:
    using Handler = void (TForm1::*)();
    using Conversion = void (*)(CardFields&);
    static constexpr std::size_t ControlCount = form::Unit1::Controls.size();

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR form);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleEditMessage(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls(UINT dpi);
    // For a move to a monitor of another dpi: places, sizes and font anew.
    void ApplyDpi(UINT dpi);
    void FitFrame(UINT dpi);
    void OnCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnControlColour(HDC dc, HWND control) const;
    void CallAtEdge(Handler handler);
    void RunConversion(Conversion convert);
    void OpenUpdatePage();
    const form::Control* ControlOf(HWND control) const;
    HWND Find(const char* name) const;

    TApplication& application_;
    HWND window_ = nullptr;
    std::array<HWND, ControlCount> controls_{};
    HFONT font_ = nullptr;
    // The control that had the focus when the window last went inactive.
    HWND focusToRestore_ = nullptr;
    // Set while an edit field handles a mouse press, so that the focus it
    // takes from the click does not select its text.
    bool focusFromMouse_ = false;
};

}  // namespace kavrino
