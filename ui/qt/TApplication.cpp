#include "TApplication.h"

#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "ErrorText.h"

namespace kavrino {
namespace {

// The error box. QMessageBox sizes itself when shown and whenever its layout
// asks, and may take the whole width of a small screen for a text without
// blanks; the window frame would then stick out. This one narrows itself to
// leave room for the frame.
class TErrorBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        FitIntoScreen();
    }

    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
            FitIntoScreen();
        }
        return handled;
    }

private:
    void FitIntoScreen() {
        const QScreen* where = screen();
        if (where == nullptr || layout() == nullptr) {
            return;
        }
        const QRect available = where->availableGeometry();
        // The frame is known once the window manager has framed the box; till
        // then allow for a common one.
        constexpr QMargins UsualFrame{8, 32, 8, 8};
        QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
        if (frame.isNull()) {
            frame = UsualFrame;
        }
        const int widest = available.width() - frame.left() - frame.right();
        const int tallest = available.height() - frame.top() - frame.bottom();
        if (width() > widest || height() > tallest) {
            const int fittedWidth = std::min(width(), widest);
            const int fittedHeight = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(fittedWidth)
                                                                   : layout()->totalMinimumSize().height();
            setFixedSize(fittedWidth, std::min(fittedHeight, tallest));
            // As QMessageBox does after sizing itself: the layout request
            // that the new size posts would only size the box back.
            QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        }
        // Placed for its first size, the box may now stick out at one side.
        const QSize frameSize = size().grownBy(frame);
        const QPoint placed = pos();
        const QPoint inside(std::clamp(placed.x(), available.left(), available.right() + 1 - frameSize.width()),
                            std::clamp(placed.y(), available.top(), available.bottom() + 1 - frameSize.height()));
        if (inside != placed) {
            move(inside);
        }
    }
};

// QMessageBox wraps its text at blanks only and clips a longer run (such as a
// quoted number) at its right edge. A zero-width space after every
// LongestUnbrokenRun characters without a blank lets such a run wrap too; it
// is not drawn, and a text without long runs stays as it is.
QString WithLineBreakChances(const QString& text) {
    constexpr int LongestUnbrokenRun = 32;
    constexpr QChar ZeroWidthSpace(0x200B);
    QString broken;
    broken.reserve(text.size() + text.size() / LongestUnbrokenRun + 1);
    int run = 0;
    for (const QChar unit : text) {
        broken += unit;
        if (unit.isSpace()) {
            run = 0;
        } else if (!unit.isHighSurrogate() && ++run == LongestUnbrokenRun) {
            // Never between the two halves of a character beyond U+FFFF.
            broken += ZeroWidthSpace;
            run = 0;
        }
    }
    return broken;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// The forms go before QApplication does.
TApplication::~TApplication() = default;

void TApplication::SetTitle(const QString& title) { title_ = title; }

QWidget* TApplication::MainForm() const { return forms_.Main(); }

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
    // The message quotes what the user typed: show it as typed, never as
    // markup, and a long one shortened, whole in the details.
    TErrorBox box(QMessageBox::Critical, title_, WithLineBreakChances(QString::fromUtf8(ErrorBoxText(message))),
                  QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    if (ErrorBoxTextIsShortened(message)) {
        box.setDetailedText(QString::fromUtf8(ErrorBoxDetails(message)));
    }
    // OK has the focus, so Return closes the box; so does Escape, details or not.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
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
