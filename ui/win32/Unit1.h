#pragma once

// The converter window on Win32: seventeen edit fields, four conversion
// buttons and ten labels, created from the table of the form description
// (Unit1.ui) as standard EDIT, BUTTON and STATIC controls. TForm1 maps the
// shared click handlers (FormBehaviour.h) onto them and adds the colours,
// the font, the keyboard rules and the accessible names.

#include <windows.h>

#include <array>
#include <memory>
#include <string_view>
#include <type_traits>

#include "FormBehaviour.h"
#include "TApplication.h"
#include "Unit1Form.h"

namespace kavrino {

struct CardFields;

class TForm1 final : public TCustomForm, public form::TFormClicks<TForm1> {
public:
    explicit TForm1(TApplication& application);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;
    ~TForm1() override;

    HWND Handle() const override { return window_.get(); }
    bool PreTranslateMessage(const MSG& message) override;

private:
    friend class form::TFormClicks<TForm1>;
    using Conversion = void (*)(CardFields&);
    static constexpr std::size_t ControlCount = form::Unit1::Controls.size();

    // The window and the font are owned here, so that a constructor that
    // throws half-way leaves neither behind: the window goes first, quietly
    // (no message reaches the form on the way), then the font it used.
    struct WindowDestroyer {
        void operator()(HWND window) const;
    };
    struct FontDeleter {
        void operator()(HFONT font) const;
    };
    using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;
    using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR form);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls(UINT dpi);
    // For a move to a monitor of another dpi: places, sizes and font anew.
    void ApplyDpi(UINT dpi);
    void FitFrame(UINT dpi);
    void OnCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnControlColour(HDC dc, HWND control) const;
    void RunConversion(Conversion convert);
    void OpenUpdatePage();
    const form::Control* ControlOf(HWND control) const;
    HWND Find(std::string_view name) const;

    TApplication& application_;
    // Declared before the window, so that it outlives it.
    UniqueFont font_;
    std::array<HWND, ControlCount> controls_{};
    // The control that had the focus when the window last went inactive.
    HWND focusToRestore_ = nullptr;
    // Set while an edit field handles a mouse press, so that the focus it
    // takes from the click does not select its text.
    bool focusFromMouse_ = false;
    // Last, so that it goes first.
    UniqueWindow window_;
};

}  // namespace kavrino
