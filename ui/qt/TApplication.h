#pragma once

// The application object: its title, the forms it owns, the event loop and
// the one place where an error that escaped an event handler is shown.

#include <QApplication>
#include <QString>

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "FormList.h"

namespace kavrino {

class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void SetTitle(const QString& title);
    const QString& Title() const { return title_; }

    // Creates a form owned by the application; the first one created is the
    // main window, and closing it ends the event loop.
    template <typename Form, typename... Arguments>
    Form& CreateForm(Arguments&&... arguments) {
        return forms_.Create<Form>(*this, std::forward<Arguments>(arguments)...);
    }
    QWidget* MainForm() const;

    // Shows the main window and runs the event loop until it is closed.
    int Run();

    // For an error that escaped an event handler: lets go of any mouse grab
    // and popup, then shows the message in the modal error box.
    void HandleException(const std::exception& error);

    // The modal error box: the title as caption, the stop icon, one OK
    // button, owned by the main window.
    void ShowException(std::string_view message);

    // Last resort for an exception that an event handler let through.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void CancelModes();

    QString title_;
    TFormList<QWidget> forms_;
};

}  // namespace kavrino
