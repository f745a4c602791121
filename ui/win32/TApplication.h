#pragma once

// The application object of the Win32 converter: its title, the forms it
// owns, the message loop and the one place where an error that escaped an
// event handler is shown.

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "FormList.h"

namespace kavrino {

// What the message loop needs of a form.
class TCustomForm {
public:
    virtual ~TCustomForm() = default;
    virtual HWND Handle() const = 0;
    // Keys the form takes before dialog navigation (Tab, Shift+Tab) sees
    // them; true when the message was handled.
    virtual bool PreTranslateMessage(const MSG& message) = 0;
};

class TApplication {
public:
    explicit TApplication(HINSTANCE instance);
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    ~TApplication();

    HINSTANCE Instance() const { return instance_; }

    void SetTitle(std::wstring title) { title_ = std::move(title); }
    const std::wstring& Title() const { return title_; }

    // Creates a form owned by the application; the first one created is the
    // main window, and closing it ends the message loop.
    template <typename Form, typename... Arguments>
    Form& CreateForm(Arguments&&... arguments) {
        return forms_.Create<Form>(*this, std::forward<Arguments>(arguments)...);
    }
    HWND MainWindow() const;

    // Shows the main window as the launcher asked (`showCommand`, from
    // wWinMain) and runs the message loop until it is closed; the result is
    // the process's exit code.
    int Run(int showCommand);

    // For an error that escaped an event handler: ends any mouse capture,
    // then shows the message in the modal error box.
    void HandleException(const std::exception& error);

    // The modal error box: the message with its full stop, the title as
    // caption, the stop icon and one OK button, owned by the main window.
    // The main window is active again afterwards, its focus where it was.
    void ShowException(std::string_view message);

private:
    bool PreTranslateMessage(MSG& message) const;

    HINSTANCE instance_;
    std::wstring title_;
    TFormList<TCustomForm> forms_;
};

}  // namespace kavrino
