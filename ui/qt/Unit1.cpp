#include "Unit1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPoint>
#include <QPushButton>
#include <QUrl>

#include <array>
#include <exception>
#include <string>
#include <string_view>

#include "BuildSettings.h"
#include "FieldConversion.h"
#include "TApplication.h"
#include "TClickableLabel.h"

namespace kavrino {
namespace {

// At the designed em height this face gives the designed text height, and it
// has every Chinese caption.
constexpr char FormFontFamily[] = "WenQuanYi Micro Hei";

// Screen readers announce the form as an application window (a frame), not
// as the anonymous filler a plain widget would be.
QLatin1String Latin1(std::string_view name) { return QLatin1String(name.data(), static_cast<qsizetype>(name.size())); }

QAccessibleInterface* FormAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(TForm1::staticMetaObject.className()) && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

TForm1::TForm1(TApplication& application, QWidget* parent) : QWidget(parent), application_(application) {
    static const bool formAccessibleInstalled = [] {
        QAccessible::installFactory(FormAccessible);
        return true;
    }();
    static_cast<void>(formAccessibleInstalled);
    setupUi(this);

    // Fixed size (the form sets minimum = maximum), a close and a minimise
    // button, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    move(QPoint(form::DesignedLeft, form::DesignedTop));
    setWindowTitle(QString::fromUtf8(build_settings::WindowCaption));

    QFont formFont(QString::fromLatin1(FormFontFamily));
    formFont.setPixelSize(form::DesignedEmHeight);
    setFont(formFont);

    // The window is a button-face ground; the update link wears the colour of
    // an active title bar.
    QPalette formPalette = palette();
    formPalette.setColor(QPalette::Window, formPalette.color(QPalette::Active, QPalette::Button));
    setPalette(formPalette);
    auto* link = findChild<QLabel*>(Latin1(form::ActiveCaptionLabel));
    QPalette linkPalette = link->palette();
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Active, QPalette::Highlight));
    link->setPalette(linkPalette);

    const QString contactLine = QString::fromUtf8(build_settings::ContactLine);
    auto* contact = findChild<QLabel*>(Latin1(form::ContactLabel));
    contact->setText(contactLine);
    contact->setAccessibleName(contactLine);

    for (const FieldText& field : FieldTexts) {
        FindField(field.name)->installEventFilter(this);
    }
    for (QPushButton* button : {Button1, Button2, Button3, Button4}) {
        button->installEventFilter(this);
    }

    for (const ClickBinding& binding : ClickBindings) {
        QWidget* control = findChild<QWidget*>(Latin1(binding.control));
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            ConnectClick(button, binding.handler);
        } else {
            ConnectClick(qobject_cast<TClickableLabel*>(control), binding.handler);
        }
    }

    findChild<QWidget*>(Latin1(form::FirstFocus))->setFocus(Qt::OtherFocusReason);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Return and keypad Enter click the focused button, as on a Windows
    // form. Qt leaves that to default buttons, and this window has none:
    // Return in an edit field clicks nothing. A held key clicks once.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (auto* button = qobject_cast<QPushButton*>(watched); button != nullptr && returnKey && plain) {
            if (!key->isAutoRepeat()) {
                button->click();
            }
            return true;
        }
    }
    // A field reached by Tab, an arrow key on a button, a shortcut or the
    // window coming back to the front offers its whole text for retyping; a
    // click puts the caret where the user pointed, and closing a context
    // menu leaves the selection the menu worked on.
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                edit->selectAll();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

template <typename Control>
void TForm1::ConnectClick(Control* control, Handler handler) {
    connect(control, &Control::clicked, this, [this, handler] { ClickAtEdge(handler); });
}

void TForm1::RunConversion(Conversion convert) {
    ConvertFields(
        convert, [this](const char* name) { return FindField(name)->text().toStdString(); },
        [this](const char* name, const std::string& text) { FindField(name)->setText(QString::fromStdString(text)); });
}

QLineEdit* TForm1::FindField(const char* name) const {
    return findChild<QLineEdit*>(QLatin1String(name));
}

void TForm1::OpenUpdatePage() {
    // Fire and forget: whether a browser came up is the desktop's business,
    // so a failure shows nothing here.
    static_cast<void>(QDesktopServices::openUrl(QUrl(QString::fromUtf8(build_settings::UpdatePageAddress))));
}

}  // namespace kavrino
