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

#include "BuildSettings.h"
#include "CardConversions.h"
#include "FieldConversion.h"
#include "TApplication.h"

namespace kavrino {
namespace {

// Where the window opens: the designed spot, not centred.
constexpr QPoint DesignedPosition{219, 213};

// At pixel size 11 this face gives a text height of 13, the height the layout
// was drawn for, and it has every Chinese caption.
constexpr char FormFontFamily[] = "WenQuanYi Micro Hei";
constexpr int FormFontPixelSize = 11;

// Screen readers announce the form as an application window (a frame), not
// as the anonymous filler a plain widget would be.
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
    move(DesignedPosition);
    setWindowTitle(QString::fromUtf8(build_settings::WindowCaption));

    QFont formFont(QString::fromLatin1(FormFontFamily));
    formFont.setPixelSize(FormFontPixelSize);
    setFont(formFont);

    // The window is a button-face ground; the update link wears the colour of
    // an active title bar.
    QPalette formPalette = palette();
    formPalette.setColor(QPalette::Window, formPalette.color(QPalette::Active, QPalette::Button));
    setPalette(formPalette);
    QPalette linkPalette = Label2->palette();
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Active, QPalette::Highlight));
    Label2->setPalette(linkPalette);

    const QString contactLine = QString::fromUtf8(build_settings::ContactLine);
    Label10->setText(contactLine);
    Label10->setAccessibleName(contactLine);

    for (const FieldText& field : FieldTexts) {
        FindField(field.name)->installEventFilter(this);
    }
    for (QPushButton* button : {Button1, Button2, Button3, Button4}) {
        button->installEventFilter(this);
    }

    ConnectClick(Button1, &TForm1::Button1Click);
    ConnectClick(Button2, &TForm1::Button2Click);
    ConnectClick(Button3, &TForm1::Button3Click);
    ConnectClick(Button4, &TForm1::Button4Click);
    ConnectClick(Label2, &TForm1::Label2Click);
    ConnectClick(Label10, &TForm1::Label10Click);

    Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm1::Label2Click() { OpenUpdatePage(); }

void TForm1::Button2Click() { RunConversion(ConvertWg34DecimalToBytes); }

void TForm1::Button1Click() { RunConversion(ConvertBytesToWg26Decimal); }

void TForm1::Button3Click() { RunConversion(ConvertWg26DecimalToHex); }

void TForm1::Button4Click() { RunConversion(ConvertHexBytesToWg34Decimal); }

void TForm1::Label10Click() { OpenUpdatePage(); }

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
    connect(control, &Control::clicked, this, [this, handler] { CallAtEdge(handler); });
}

void TForm1::CallAtEdge(Handler handler) {
    // Exceptions must not unwind through Qt's signal delivery.
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        application_.HandleException(error);
    }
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
