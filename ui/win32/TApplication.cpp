#include "TApplication.h"

#include <commctrl.h>

#include <string>
#include <string_view>

#include "ErrorText.h"
#include "WideText.h"

namespace kavrino {
namespace {

// MessageBoxW breaks its text at blanks only and widens itself for a longer
// run (such as a quoted number) beyond the edge of the screen; a line break
// after every LongestUnbrokenRun characters without a blank keeps it inside.
std::wstring WithLineBreaks(std::wstring_view text) {
    constexpr std::size_t LongestUnbrokenRun = 48;
    std::wstring broken;
    broken.reserve(text.size() + text.size() / LongestUnbrokenRun + 1);
    std::size_t run = 0;
    for (const wchar_t unit : text) {
        if (unit == L' ') {
            run = 0;
        } else if (!IS_LOW_SURROGATE(unit)) {
            // Never between the two halves of a character beyond U+FFFF.
            if (run == LongestUnbrokenRun) {
                broken += L'\n';
                run = 0;
            }
            ++run;
        }
        broken += unit;
    }
    return broken;
}

}  // namespace

TApplication::TApplication(HINSTANCE instance) : instance_(instance) {
    // Version 6 of the common controls (asked for in the manifest) draws the
    // standard controls in the system's visual style.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
}

TApplication::~TApplication() = default;

HWND TApplication::MainWindow() const {
    const TCustomForm* main = forms_.Main();
    return main == nullptr ? nullptr : main->Handle();
}

int TApplication::Run(int showCommand) {
    const HWND mainWindow = MainWindow();
    if (mainWindow == nullptr) {
        return 0;
    }
    ShowWindow(mainWindow, showCommand);
    UpdateWindow(mainWindow);

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (PreTranslateMessage(message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

bool TApplication::PreTranslateMessage(MSG& message) const {
    for (const auto& form : forms_) {
        const HWND window = form->Handle();
        if (window == nullptr || (message.hwnd != window && !IsChild(window, message.hwnd))) {
            continue;
        }
        return form->PreTranslateMessage(message) || IsDialogMessageW(window, &message) != FALSE;
    }
    return false;
}

void TApplication::HandleException(const std::exception& error) {
    // No control may stay pressed or dragging behind the error box.
    if (const HWND capture = GetCapture()) {
        SendMessageW(capture, WM_CANCELMODE, 0, 0);
    }
    ShowException(error.what());
}

void TApplication::ShowException(std::string_view message) {
    const HWND previouslyActive = GetActiveWindow();
    HWND owner = MainWindow();
    if (owner == nullptr || IsWindow(owner) == FALSE) {
        owner = previouslyActive;
    }
    // The message quotes what the user typed, maybe a pasted megabyte: the box
    // shows it shortened so that it fits the screen and comes up at once.
    const std::wstring text = WithLineBreaks(WideFromUtf8(ErrorBoxText(message)));
    MessageBoxW(owner, text.c_str(), title_.c_str(), MB_OK | MB_ICONSTOP);
    // Windows activates the owner again; say so for the case it did not (the
    // box closed while another program was in front).
    if (previouslyActive != nullptr && IsWindow(previouslyActive) != FALSE && GetActiveWindow() != previouslyActive) {
        SetActiveWindow(previouslyActive);
    }
}

}  // namespace kavrino
