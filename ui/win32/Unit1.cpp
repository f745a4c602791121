#include "Unit1.h"

#include <commctrl.h>
#include <objbase.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "AccessibleName.h"
#include "BuildSettings.h"
#include "FieldConversion.h"
#include "FormFont.h"
#include "WideText.h"

namespace kavrino {
namespace {

using form::ControlKind;
namespace layout = form::Unit1;

// Fixed size: a caption with the system menu and a minimise box; no
// maximise box, no sizing border.
constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD FormExtendedStyle = 0;

// The application icon in the program's resources.
constexpr int ApplicationIconId = 1;

// Bit 30 of a key message's lParam: the key was already down, so this is the
// keyboard's repeat of a held key.
constexpr LPARAM KeyWasDownBit = LPARAM{1} << 30;

// A control's ID says its kind and number (Edit7 is 1007, Button2 2002,
// Label10 3010), so that tools reading the window can name its controls.
int ControlId(const form::Control& control) {
    switch (control.kind) {
        case ControlKind::Edit:
            return 1000 + control.number;
        case ControlKind::Button:
            return 2000 + control.number;
        case ControlKind::Label:
            return 3000 + control.number;
    }
    return 0;
}

// Functions of Windows 10 and later, looked up so that older Windows still
// run the program (at the system's dpi).
template <typename Function>
Function User32Function(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT DpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
            return dpi;
        }
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// The window rectangle around a client area of `width` x `height` at `dpi`.
SIZE FrameSize(int width, int height, UINT dpi) {
    using AdjustForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = User32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
    RECT frame{0, 0, width, height};
    if (adjustForDpi != nullptr) {
        adjustForDpi(&frame, FormStyle, FALSE, FormExtendedStyle, dpi);
    } else {
        AdjustWindowRectEx(&frame, FormStyle, FALSE, FormExtendedStyle);
    }
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

int Scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

// What a control shows: its text in the form, or for the contact label the
// maker's contact line.
std::string_view TextShownBy(const form::Control& control) {
    return control.name == form::ContactLabel ? std::string_view(build_settings::ContactLine)
                                              : std::string_view(control.text);
}

// What a screen reader announces for a control, as the Qt window gives it:
// the form's accessible name, or for the contact label its text.
std::string_view AccessibleNameOf(const form::Control& control) {
    return control.name == form::ContactLabel ? std::string_view(build_settings::ContactLine)
                                              : std::string_view(control.accessibleName);
}

// The tests make the build of the window fail half-way by naming a control in
// KAVRINO_TEST_FAIL_CONTROL: that control is then not created, as when
// Windows has no window handles left.
bool CreationFailureForced(const char* name) {
    static const std::string forced = [] {
        wchar_t value[64] = {};
        const DWORD length = GetEnvironmentVariableW(L"KAVRINO_TEST_FAIL_CONTROL", value, 64);
        return length > 0 && length < 64 ? Utf8FromWide(std::wstring_view(value, length)) : std::string();
    }();
    return !forced.empty() && forced == name;
}

std::wstring TextOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

const std::wstring& WindowClassName() {
    static const std::wstring name = WideFromUtf8(layout::ClassName);
    return name;
}

void RegisterFormClass(HINSTANCE instance, WNDPROC procedure) {
    static const bool registered = [&] {
        WNDCLASSEXW formClass{};
        formClass.cbSize = sizeof formClass;
        formClass.lpfnWndProc = procedure;
        formClass.hInstance = instance;
        formClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(ApplicationIconId));
        formClass.hIconSm = static_cast<HICON>(
            LoadImageW(instance, MAKEINTRESOURCEW(ApplicationIconId), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                       GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        formClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        formClass.lpszClassName = WindowClassName().c_str();
        if (RegisterClassExW(&formClass) == 0) {
            throw std::runtime_error("the window class could not be registered");
        }
        return true;
    }();
    static_cast<void>(registered);
}

// The shell comes in only when a link is clicked, so that start-up does not
// load it (and COM) for a click that may never come.
void OpenInBrowser(const std::wstring& address) {
    using CoInitializeExFunction = HRESULT(WINAPI*)(LPVOID, DWORD);
    using ShellExecuteWFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    static const ShellExecuteWFunction shellExecute = [] {
        // The shell may hand the address to an extension that needs COM.
        if (const HMODULE ole = LoadLibraryW(L"ole32.dll")) {
            const auto initialise = reinterpret_cast<CoInitializeExFunction>(
                reinterpret_cast<void*>(GetProcAddress(ole, "CoInitializeEx")));
            if (initialise != nullptr) {
                initialise(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
            }
        }
        const HMODULE shell = LoadLibraryW(L"shell32.dll");
        return shell == nullptr ? nullptr
                                : reinterpret_cast<ShellExecuteWFunction>(
                                      reinterpret_cast<void*>(GetProcAddress(shell, "ShellExecuteW")));
    }();
    if (shellExecute != nullptr) {
        shellExecute(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

}  // namespace

void TForm1::WindowDestroyer::operator()(HWND window) const {
    // Cut from the form first: a form that failed half-way through its
    // constructor (or is going) must get no message, and its closing must
    // not end the message loop of an error box still to come.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

void TForm1::FontDeleter::operator()(HFONT font) const { DeleteObject(font); }

TForm1::TForm1(TApplication& application) : application_(application) {
    RegisterFormClass(application_.Instance(), WindowProcedure);
    const SIZE designed = FrameSize(layout::ClientWidth, layout::ClientHeight, USER_DEFAULT_SCREEN_DPI);
    const std::wstring caption = WideFromUtf8(build_settings::WindowCaption);
    // WM_NCCREATE hands the window to window_.
    CreateWindowExW(FormExtendedStyle, WindowClassName().c_str(), caption.c_str(), FormStyle, form::DesignedLeft,
                    form::DesignedTop, designed.cx, designed.cy, nullptr, nullptr, application_.Instance(), this);
    if (window_ == nullptr) {
        throw std::runtime_error("the window could not be created");
    }
    // The controls are made at their places for the window's dpi, in their
    // font: every later move is a round trip to the window system.
    const UINT dpi = DpiOf(window_.get());
    font_.reset(CreateFormFont(dpi));
    CreateControls(dpi);
    if (dpi != USER_DEFAULT_SCREEN_DPI) {
        FitFrame(dpi);
    }
    // When the window first becomes active, the focus goes to the first control.
    focusToRestore_ = Find(form::FirstFocus);
}

TForm1::~TForm1() = default;

void TForm1::CreateControls(UINT dpi) {
    // Creation order is the z-order, which dialog navigation follows: the
    // tab stops first, in tab order, then the labels.
    std::array<bool, ControlCount> created{};
    std::array<std::size_t, ControlCount> order{};
    std::size_t next = 0;
    for (const int index : layout::TabOrder) {
        order[next++] = static_cast<std::size_t>(index);
        created[static_cast<std::size_t>(index)] = true;
    }
    for (std::size_t index = 0; index < ControlCount; ++index) {
        if (!created[index]) {
            order[next++] = index;
        }
    }

    for (const std::size_t index : order) {
        const form::Control& control = layout::Controls[index];
        const std::string_view text = TextShownBy(control);
        const wchar_t* className = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD extendedStyle = 0;
        switch (control.kind) {
            case ControlKind::Label:
                // One line, clipped to its box, "&" shown as typed.
                style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX | (control.clickable ? SS_NOTIFY : 0);
                break;
            case ControlKind::Edit:
                className = L"EDIT";
                style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
                extendedStyle = WS_EX_CLIENTEDGE;
                break;
            case ControlKind::Button:
                className = L"BUTTON";
                style |= WS_TABSTOP | BS_PUSHBUTTON;
                break;
        }
        const HWND handle =
            CreationFailureForced(control.name)
                ? nullptr
                : CreateWindowExW(extendedStyle, className, WideFromUtf8(text).c_str(), style,
                                  Scaled(control.box.left, dpi), Scaled(control.box.top, dpi),
                                  Scaled(control.box.width, dpi), Scaled(control.box.height, dpi), window_.get(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(control))),
                                  application_.Instance(), nullptr);
        if (handle == nullptr) {
            throw std::runtime_error(std::string("the control ") + control.name + " could not be created");
        }
        controls_[index] = handle;
        SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        if (control.kind == ControlKind::Edit) {
            // Zero lifts the limit of 32767 characters to the largest there is.
            const int limit = control.maxLength == form::NoLengthLimit ? 0 : control.maxLength;
            SendMessageW(handle, EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0);
        }
        SetWindowSubclass(handle, ControlProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
    }
}

void TForm1::ApplyDpi(UINT dpi) {
    UniqueFont font(CreateFormFont(dpi));
    for (std::size_t index = 0; index < ControlCount; ++index) {
        const form::Box& box = layout::Controls[index].box;
        MoveWindow(controls_[index], Scaled(box.left, dpi), Scaled(box.top, dpi), Scaled(box.width, dpi),
                   Scaled(box.height, dpi), FALSE);
        SendMessageW(controls_[index], WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    }
    font_ = std::move(font);
    FitFrame(dpi);
    InvalidateRect(window_.get(), nullptr, TRUE);
}

void TForm1::FitFrame(UINT dpi) {
    const SIZE frame = FrameSize(Scaled(layout::ClientWidth, dpi), Scaled(layout::ClientHeight, dpi), dpi);
    SetWindowPos(window_.get(), nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm1::PreTranslateMessage(const MSG& message) {
    if (message.message != WM_KEYDOWN) {
        return false;
    }
    const form::Control* control = ControlOf(message.hwnd);
    if (control == nullptr) {
        return false;
    }
    switch (message.wParam) {
        case VK_RETURN:  // also keypad Enter
            if (control->kind == ControlKind::Button) {
                // One click per press: a held key clicks once, as in the Qt window.
                if ((message.lParam & KeyWasDownBit) == 0) {
                    SendMessageW(window_.get(), WM_COMMAND, MAKEWPARAM(ControlId(*control), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(message.hwnd));
                }
                return true;
            }
            // No default button: Return in a field does nothing.
            return control->kind == ControlKind::Edit;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            // In a field the arrows move the caret; on a button they move
            // along the tab order.
            if (control->kind != ControlKind::Button) {
                return false;
            }
            const bool previous = message.wParam == VK_LEFT || message.wParam == VK_UP;
            if (const HWND next = GetNextDlgTabItem(window_.get(), message.hwnd, previous ? TRUE : FALSE)) {
                SetFocus(next);
            }
            return true;
        }
        default:
            return false;
    }
}

LRESULT CALLBACK TForm1::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TForm1* form = nullptr;
    if (message == WM_NCCREATE) {
        form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_.reset(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    } else {
        form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    if (form == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // Closed by the user or the system: already gone, nothing to destroy.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        static_cast<void>(form->window_.release());
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return form->HandleMessage(message, wParam, lParam);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(wParam, lParam);
            return 0;
        case WM_CTLCOLORSTATIC:
            return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_ACTIVATE:
            // A window of its own class does not remember its focused control
            // as a dialog does: keep it while inactive, give it back after.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus != nullptr && IsChild(window_.get(), focus) != FALSE) {
                    focusToRestore_ = focus;
                }
                return 0;
            }
            if (HIWORD(wParam) == 0 && focusToRestore_ != nullptr) {
                SetFocus(focusToRestore_);
                return 0;
            }
            break;
        case WM_SETFOCUS:
            if (focusToRestore_ != nullptr) {
                SetFocus(focusToRestore_);
            }
            return 0;
        case WM_DPICHANGED: {
            ApplyDpi(HIWORD(wParam));
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_.get(), nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_.get(), message, wParam, lParam);
}

LRESULT CALLBACK TForm1::ControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR form) {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(control, ControlProcedure, 1);
        return DefSubclassProc(control, message, wParam, lParam);
    }
    // A window being cut from its form (see WindowDestroyer) takes its
    // controls with it without the form.
    if (GetWindowLongPtrW(GetParent(control), GWLP_USERDATA) == 0) {
        return DefSubclassProc(control, message, wParam, lParam);
    }
    return reinterpret_cast<TForm1*>(form)->HandleControlMessage(control, message, wParam, lParam);
}

LRESULT TForm1::HandleControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    const form::Control* described = ControlOf(control);
    if (message == WM_GETOBJECT && described != nullptr) {
        if (const LRESULT object =
                AccessibleObjectNamed(control, wParam, lParam, WideFromUtf8(AccessibleNameOf(*described)))) {
            return object;
        }
    }
    if (described == nullptr || described->kind != ControlKind::Edit) {
        return DefSubclassProc(control, message, wParam, lParam);
    }
    const HWND edit = control;
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_CONTEXTMENU: {
            // A click puts the caret where the user pointed.
            const bool outer = focusFromMouse_;
            focusFromMouse_ = true;
            const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
            focusFromMouse_ = outer;
            return result;
        }
        case WM_SETFOCUS: {
            // Reached by Tab, an arrow key on a button or the window coming
            // back to the front: the whole text, ready for retyping.
            const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
            if (!focusFromMouse_) {
                SendMessageW(edit, EM_SETSEL, 0, -1);
            }
            return result;
        }
        default:
            break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

void TForm1::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Return and Escape, which dialog navigation turns into IDOK and
    // IDCANCEL, come from no control of ours and do nothing.
    const form::Control* control = ControlOf(reinterpret_cast<HWND>(lParam));
    if (control == nullptr || LOWORD(wParam) != ControlId(*control)) {
        return;
    }
    const WORD code = HIWORD(wParam);
    const bool clicked = control->kind == ControlKind::Button ? code == BN_CLICKED
                         : control->clickable                 ? code == STN_CLICKED || code == STN_DBLCLK
                                                              : false;
    if (!clicked) {
        return;
    }
    for (const ClickBinding& binding : ClickBindings) {
        if (binding.control == control->name) {
            ClickAtEdge(binding.handler);
            return;
        }
    }
}

LRESULT TForm1::OnControlColour(HDC dc, HWND control) const {
    COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
    if (const form::Control* label = ControlOf(control)) {
        if (label->ownTextColour) {
            colour = RGB(label->textColour.red, label->textColour.green, label->textColour.blue);
        } else if (label->name == form::ActiveCaptionLabel) {
            colour = GetSysColor(COLOR_ACTIVECAPTION);
        }
    }
    SetTextColor(dc, colour);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void TForm1::RunConversion(Conversion convert) {
    ConvertFields(
        convert, [this](const char* name) { return Utf8FromWide(TextOf(Find(name))); },
        [this](const char* name, const std::string& text) { SetWindowTextW(Find(name), WideFromUtf8(text).c_str()); });
}

void TForm1::OpenUpdatePage() {
    // Fire and forget: whether a browser came up is the shell's business, so
    // a failure shows nothing here.
    OpenInBrowser(WideFromUtf8(build_settings::UpdatePageAddress));
}

const form::Control* TForm1::ControlOf(HWND control) const {
    if (control == nullptr) {
        return nullptr;
    }
    for (std::size_t index = 0; index < ControlCount; ++index) {
        if (controls_[index] == control) {
            return &layout::Controls[index];
        }
    }
    return nullptr;
}

HWND TForm1::Find(std::string_view name) const {
    for (std::size_t index = 0; index < ControlCount; ++index) {
        if (layout::Controls[index].name == name) {
            return controls_[index];
        }
    }
    throw std::logic_error("no control named " + std::string(name));
}

}  // namespace kavrino
