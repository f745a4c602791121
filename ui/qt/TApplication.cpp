#include "TApplication.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "ErrorText.h"

namespace kavrino {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// The forms go before QApplication does.
TApplication::~TApplication() = default;

void TApplication::SetTitle(const QString& title) { title_ = title; }

QWidget* TApplication::MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

int TApplication::Run() {
    if (QWidget* mainForm = MainForm()) {
        mainForm->show();
    }
    return exec();
}

void TApplication::HandleException(const std::exception& error) {
    CancelModes();
    ShowException(error.what());
}

void TApplication::ShowException(std::string_view message) {
    const QPointer<QWidget> previouslyActive = activeWindow();
    QWidget* owner = MainForm();
    if (owner == nullptr) {
        owner = previouslyActive;
    }
    QMessageBox box(QMessageBox::Critical, title_, QString::fromUtf8(EndWithFullStop(std::string(message))),
                    QMessageBox::Ok, owner);
    // The message quotes what the user typed: show it as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // Back to where the user was, with the focus on the control that had it;
    // not every window manager does this for us.
    if (previouslyActive != nullptr && previouslyActive->isVisible()) {
        previouslyActive->activateWindow();
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        HandleException(error);
        return false;
    }
}

void TApplication::CancelModes() {
    // No control may stay pressed or dragging behind the error box.
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    if (QWidget* grabber = QWidget::keyboardGrabber()) {
        grabber->releaseKeyboard();
    }
    // Close open popups one by one; stop at one that refuses to close.
    for (QWidget* popup = activePopupWidget(); popup != nullptr;) {
        popup->close();
        QWidget* next = activePopupWidget();
        if (next == popup) {
            break;
        }
        popup = next;
    }
}

}  // namespace kavrino
