// The converter window on the offscreen platform, driven with real mouse and
// key events: layout and texts, the four buttons, the error box, focus and
// tab order, the update links and the accessible names.

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <memory>

#include "../shared/ExpectedForm.h"
#include "TApplication.h"
#include "TestSettings.h"
#include "Unit1.h"

namespace {

template <std::size_t Count>
QStringList StringList(const std::array<const char*, Count>& texts) {
    QStringList list;
    for (const char* text : texts) {
        list.append(QString::fromUtf8(text));
    }
    return list;
}

const QStringList EditNames = StringList(kavrino::test::EditNames);
const QStringList InitialTexts = StringList(kavrino::test::InitialTexts);
const QStringList TabOrder = StringList(kavrino::test::TabOrder);

// What a modal error box showed while it was up.
struct SeenErrorBox {
    bool seen = false;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat textFormat = Qt::AutoText;
    QWidget* owner = nullptr;
    bool applicationModal = false;
};

// Clicks `control`; if a modal message box comes up meanwhile, records what
// it shows and presses its OK button, as the user would.
SeenErrorBox ClickAndDismissAnyBox(QWidget* control) {
    SeenErrorBox seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        poll.stop();
        seen.seen = true;
        seen.text = box->text();
        seen.caption = box->windowTitle();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.textFormat = box->textFormat();
        seen.owner = box->parentWidget();
        seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            box->reject();
        }
    });
    poll.start();
    QTest::mouseClick(control, Qt::LeftButton);
    // A box opened from a queued call would show up only now.
    QTest::qWait(20);
    poll.stop();
    return seen;
}

// "Edit1=123" pairs, as the data tables write field texts.
QMap<QString, QString> FieldMap(const QStringList& pairs) {
    QMap<QString, QString> fields;
    for (const QString& pair : pairs) {
        const qsizetype equals = pair.indexOf('=');
        fields.insert(pair.left(equals), pair.mid(equals + 1));
    }
    return fields;
}

bool HasInkNear(const QImage& image, const QColor& colour, int tolerance) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance &&
                std::abs(pixel.blue() - colour.blue()) <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class WindowTest : public QObject {
    Q_OBJECT

public:
    explicit WindowTest(kavrino::TApplication& application) : application_(application) {}

private slots:
    void init();
    void cleanup();

    void windowFrame();
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void fontAndCaptionsFitTheirBoxes();
    void labelColours_data();
    void labelColours();
    void fieldsTakeTextOfAnyLength();

    void chainFromInitialTexts();
    void buttonConversions_data();
    void buttonConversions();
    void invalidInputShowsErrorBox_data();
    void invalidInputShowsErrorBox();

    void focusStartsInEdit1WithTextSelected();
    void tabOrderWrapsBothWays();
    void arrowKeysOnButtonsMoveFocus_data();
    void arrowKeysOnButtonsMoveFocus();
    void mouseClickDoesNotSelectAll();
    void windowActivationSelectsAll();

    void linksOpenTheUpdatePage();
    void otherLabelsOpenNothing();
    void failedOpenStaysSilent();

    void accessibleNames_data();
    void accessibleNames();

    void returnAndEnterClickTheFocusedButton_data();
    void returnAndEnterClickTheFocusedButton();
    void returnAndEnterInAFieldClickNothing();
    void heldReturnClicksOnce();
    void longInputGivesAShortBoxThatFitsTheScreen_data();
    void longInputGivesAShortBoxThatFitsTheScreen();

private:
    template <typename Control = QWidget>
    Control* Find(const QString& name) const {
        auto* control = form_->findChild<Control*>(name);
        if (control == nullptr) {
            qFatal("no control named %s", qPrintable(name));
        }
        return control;
    }
    QStringList FieldTexts() const;
    // Types the `typed` fields ("Edit1=..."), and gives every field's text as
    // it should read once the `written` fields have been written.
    QStringList TypeAndExpect(const QStringList& typed, const QStringList& written);
    QString FocusName() const;

    kavrino::TApplication& application_;
    std::unique_ptr<kavrino::TForm1> form_;
    // Members, so that they outlive their registration as URL handlers.
    UrlRecorder httpsRequests_;
    UrlRecorder httpRequests_;
};

void WindowTest::init() {
    form_ = std::make_unique<kavrino::TForm1>(application_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void WindowTest::cleanup() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    httpsRequests_.urls.clear();
    httpRequests_.urls.clear();
    form_.reset();
}

QStringList WindowTest::FieldTexts() const {
    QStringList texts;
    for (const QString& name : EditNames) {
        texts.append(Find<QLineEdit>(name)->text());
    }
    return texts;
}

QStringList WindowTest::TypeAndExpect(const QStringList& typed, const QStringList& written) {
    const QMap<QString, QString> typedFields = FieldMap(typed);
    for (auto field = typedFields.begin(); field != typedFields.end(); ++field) {
        Find<QLineEdit>(field.key())->setText(field.value());
    }
    QStringList expected = FieldTexts();
    const QMap<QString, QString> writtenFields = FieldMap(written);
    for (auto field = writtenFields.begin(); field != writtenFields.end(); ++field) {
        expected[EditNames.indexOf(field.key())] = field.value();
    }
    return expected;
}

QString WindowTest::FocusName() const {
    QWidget* focus = QApplication::focusWidget();
    return focus == nullptr ? QStringLiteral("(none)") : focus->objectName();
}

void WindowTest::windowFrame() {
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form_->windowTitle(), kavrino::test::ExpectedWindowCaption());
    QCOMPARE(form_->size(), QSize(416, 263));
    QCOMPARE(form_->minimumSize(), QSize(416, 263));
    QCOMPARE(form_->maximumSize(), QSize(416, 263));
    QCOMPARE(form_->pos(), QPoint(219, 213));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    // Asking for more room changes nothing.
    form_->resize(600, 400);
    QCOMPARE(form_->size(), QSize(416, 263));
}

void WindowTest::controlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    for (const kavrino::test::ExpectedControl& control : kavrino::test::ExpectedControls) {
        const QString text = control.text != nullptr ? QString::fromUtf8(control.text)
                                                     : kavrino::test::ExpectedContactLine();
        QTest::newRow(control.name) << QString::fromUtf8(control.name)
                                    << QRect(control.left, control.top, control.width, control.height) << text;
    }
}

void WindowTest::controlsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    QWidget* control = Find(name);
    QCOMPARE(control->parentWidget(), form_.get());
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->isVisible());
    QVERIFY(control->isEnabled());
    if (name.startsWith("Label")) {
        auto* label = qobject_cast<QLabel*>(control);
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->wordWrap());
        QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);
    } else if (name.startsWith("Edit")) {
        auto* edit = qobject_cast<QLineEdit*>(control);
        QVERIFY(edit != nullptr);
        QCOMPARE(edit->text(), text);
        QVERIFY(!edit->isReadOnly());
    } else {
        auto* button = qobject_cast<QPushButton*>(control);
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), text);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void WindowTest::fontAndCaptionsFitTheirBoxes() {
    QCOMPARE(QFontInfo(form_->font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
    QCOMPARE(form_->font().pixelSize(), 11);
    QCOMPARE(QFontMetrics(form_->font()).height(), 13);

    // Every caption is drawn whole inside its box.
    for (QLabel* label : form_->findChildren<QLabel*>()) {
        const QFontMetrics metrics = label->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), qPrintable(label->objectName()));
        QVERIFY2(metrics.height() <= label->height(), qPrintable(label->objectName()));
    }
    for (QPushButton* button : form_->findChildren<QPushButton*>()) {
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width() - 8,
                 qPrintable(button->objectName()));
    }
}

void WindowTest::labelColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("Label10 blue") << "Label10" << QColor(0, 0, 255);
    QTest::newRow("Label4 red") << "Label4" << QColor(255, 0, 0);
    QTest::newRow("Label2 active title") << "Label2" << QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    QTest::newRow("Label1 window text") << "Label1" << QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

void WindowTest::labelColours() {
    QFETCH(QString, name);
    QFETCH(QColor, colour);

    // Judged on the drawn text, as the eye sees it.
    const QImage picture = Find(name)->grab().toImage();
    QVERIFY2(HasInkNear(picture, colour, 24), qPrintable(colour.name()));
    if (name != "Label1") {
        const QColor plain = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
        QVERIFY(!HasInkNear(picture, plain, 24));
    }
}

void WindowTest::fieldsTakeTextOfAnyLength() {
    const QString longText(70000, QChar('7'));
    for (const QString& name : EditNames) {
        auto* edit = Find<QLineEdit>(name);
        edit->setText(longText);
        QCOMPARE(edit->text().size(), longText.size());
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_8);
        QCOMPARE(edit->text().size(), longText.size() + 1);
    }
}

void WindowTest::chainFromInitialTexts() {
    QStringList expected = InitialTexts;

    QTest::mouseClick(Find("Button4"), Qt::LeftButton);
    expected[0] = "212287057";
    QCOMPARE(FieldTexts(), expected);

    QTest::mouseClick(Find("Button2"), Qt::LeftButton);
    expected[2] = "0C";
    expected[3] = "A7";
    expected[4] = "3E";
    expected[5] = "51";
    QCOMPARE(FieldTexts(), expected);

    QTest::mouseClick(Find("Button1"), Qt::LeftButton);
    expected[1] = "16715953";
    QCOMPARE(FieldTexts(), expected);

    QTest::mouseClick(Find("Button3"), Qt::LeftButton);
    expected[7] = "A7";
    expected[8] = "3E51";
    expected[14] = "A7";
    expected[15] = "3E";
    expected[16] = "51";
    QCOMPARE(FieldTexts(), expected);
}

void WindowTest::buttonConversions_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("Button2 all ones") << "Button2" << QStringList{"Edit1=4294967295"}
                                      << QStringList{"Edit3=FF", "Edit4=FF", "Edit5=FF", "Edit6=FF"};
    QTest::newRow("Button2 drops bits above 32") << "Button2" << QStringList{"Edit1=9999999999"}
                                                 << QStringList{"Edit3=54", "Edit4=0B", "Edit5=E3", "Edit6=FF"};
    QTest::newRow("Button2 hex prefix") << "Button2" << QStringList{"Edit1=$FF"}
                                        << QStringList{"Edit3=00", "Edit4=00", "Edit5=00", "Edit6=FF"};
    QTest::newRow("Button1 keeps last digits") << "Button1" << QStringList{"Edit4=0A", "Edit5=FFFF", "Edit6=FF"}
                                               << QStringList{"Edit2=01077215"};
    QTest::newRow("Button3 wide groups") << "Button3" << QStringList{"Edit2=99999999"}
                                         << QStringList{"Edit8=3E7", "Edit9=1869F", "Edit15=3E7", "Edit16=18",
                                                        "Edit17=69"};
    QTest::newRow("Button3 ignores past the eighth") << "Button3" << QStringList{"Edit2=12345678901"}
                                                     << QStringList{"Edit8=7B", "Edit9=B26E", "Edit15=7B", "Edit16=B2",
                                                                    "Edit17=6E"};
    QTest::newRow("Button4 wraps to negative") << "Button4"
                                               << QStringList{"Edit10=FFFF", "Edit11=FFFF", "Edit12=FFFF", "Edit13=FFFF"}
                                               << QStringList{"Edit1=-1"};
    QTest::newRow("Button4 joins as typed") << "Button4" << QStringList{"Edit10=1", "Edit11=2", "Edit12=3", "Edit13=4"}
                                            << QStringList{"Edit1=4660"};
}

void WindowTest::buttonConversions() {
    QFETCH(QString, button);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, written);

    const QStringList expected = TypeAndExpect(typed, written);

    const SeenErrorBox box = ClickAndDismissAnyBox(Find(button));
    QVERIFY2(!box.seen, qPrintable(box.text));
    QCOMPARE(FieldTexts(), expected);
}

void WindowTest::invalidInputShowsErrorBox_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");

    QTest::newRow("Button2 trailing blank") << "Button2" << QStringList{"Edit1=12 "}
                                            << "'12 ' is not a valid integer value.";
    QTest::newRow("Button2 empty") << "Button2" << QStringList{"Edit1="} << "'' is not a valid integer value.";
    QTest::newRow("Button2 Chinese text") << "Button2" << QStringList{"Edit1=卡号"}
                                          << "'卡号' is not a valid integer value.";
    QTest::newRow("Button2 markup shown as typed") << "Button2" << QStringList{"Edit1=<b>1</b>"}
                                                   << "'<b>1</b>' is not a valid integer value.";
    QTest::newRow("Button1 empty byte") << "Button1" << QStringList{"Edit4="} << "'$' is not a valid integer value.";
    QTest::newRow("Button1 second group") << "Button1" << QStringList{"Edit5=G"}
                                          << "'$G00' is not a valid integer value.";
    QTest::newRow("Button3 short number") << "Button3" << QStringList{"Edit2=123"} << "'' is not a valid integer value.";
    QTest::newRow("Button4 bad byte") << "Button4" << QStringList{"Edit10=GG"}
                                      << "'$GGA73E51' is not a valid integer value.";
}

void WindowTest::invalidInputShowsErrorBox() {
    QFETCH(QString, button);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);

    const QMap<QString, QString> typedFields = FieldMap(typed);
    for (auto field = typedFields.begin(); field != typedFields.end(); ++field) {
        Find<QLineEdit>(field.key())->setText(field.value());
    }
    const QStringList before = FieldTexts();
    QWidget* clicked = Find(button);

    const SeenErrorBox box = ClickAndDismissAnyBox(clicked);
    QVERIFY(box.seen);
    QCOMPARE(box.text, message);
    QCOMPARE(box.caption, kavrino::test::ExpectedApplicationTitle());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.textFormat, Qt::PlainText);
    QCOMPARE(box.owner, form_.get());
    QVERIFY(box.applicationModal);

    // Nothing changed, nothing left over, and the window carries on.
    QCOMPARE(FieldTexts(), before);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QTRY_COMPARE(QApplication::activeWindow(), form_.get());
    QCOMPARE(QApplication::focusWidget(), clicked);
    Find<QLineEdit>("Edit1")->setText("1");
    QVERIFY(!ClickAndDismissAnyBox(Find("Button2")).seen);
    QCOMPARE(Find<QLineEdit>("Edit6")->text(), QStringLiteral("01"));
}

void WindowTest::focusStartsInEdit1WithTextSelected() {
    QCOMPARE(FocusName(), QStringLiteral("Edit1"));
    QCOMPARE(Find<QLineEdit>("Edit1")->selectedText(), QStringLiteral("0000000000"));
}

void WindowTest::tabOrderWrapsBothWays() {
    const auto expectFocusAt = [&](qsizetype index) {
        const QString name = TabOrder[index % TabOrder.size()];
        QCOMPARE(FocusName(), name);
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            QCOMPARE(edit->selectedText(), edit->text());
        }
    };
    for (qsizetype step = 1; step <= TabOrder.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        expectFocusAt(step);
        if (QTest::currentTestFailed()) {
            return;
        }
    }
    for (qsizetype step = TabOrder.size() - 1; step >= 0; --step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        expectFocusAt(step);
        if (QTest::currentTestFailed()) {
            return;
        }
    }
}

void WindowTest::arrowKeysOnButtonsMoveFocus_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");

    QTest::newRow("Button1 right") << "Button1" << int(Qt::Key_Right) << "Edit3";
    QTest::newRow("Button1 down") << "Button1" << int(Qt::Key_Down) << "Edit3";
    QTest::newRow("Button1 left") << "Button1" << int(Qt::Key_Left) << "Edit2";
    QTest::newRow("Button1 up") << "Button1" << int(Qt::Key_Up) << "Edit2";
    QTest::newRow("Button3 right") << "Button3" << int(Qt::Key_Right) << "Edit10";
    QTest::newRow("Button4 up") << "Button4" << int(Qt::Key_Up) << "Edit13";
    QTest::newRow("Edit1 right moves the caret") << "Edit1" << int(Qt::Key_Right) << "Edit1";
    QTest::newRow("Edit9 down stays") << "Edit9" << int(Qt::Key_Down) << "Edit9";
}

void WindowTest::arrowKeysOnButtonsMoveFocus() {
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, focus);

    Find(start)->setFocus(Qt::TabFocusReason);
    QCOMPARE(FocusName(), start);
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    QCOMPARE(FocusName(), focus);
    if (start != focus) {
        auto* edit = Find<QLineEdit>(focus);
        QCOMPARE(edit->selectedText(), edit->text());
    }
}

void WindowTest::mouseClickDoesNotSelectAll() {
    auto* edit = Find<QLineEdit>("Edit2");
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    QCOMPARE(FocusName(), QStringLiteral("Edit2"));
    QVERIFY(!edit->hasSelectedText());
}

void WindowTest::windowActivationSelectsAll() {
    auto* edit = Find<QLineEdit>("Edit3");
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(!edit->hasSelectedText());

    QWidget other;
    other.setGeometry(700, 100, 100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QCOMPARE(FocusName(), QStringLiteral("Edit3"));
    QCOMPARE(edit->selectedText(), QStringLiteral("00"));
}

void WindowTest::linksOpenTheUpdatePage() {
    UrlRecorder& https = httpsRequests_;
    UrlRecorder& http = httpRequests_;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &https, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &http, "open");
    const QStringList before = FieldTexts();

    QVERIFY(!ClickAndDismissAnyBox(Find("Label2")).seen);
    QCOMPARE(https.urls.size(), 1);
    QVERIFY(!ClickAndDismissAnyBox(Find("Label10")).seen);
    QCOMPARE(https.urls.size(), 2);
    QVERIFY(!ClickAndDismissAnyBox(Find("Label2")).seen);
    QCOMPARE(https.urls.size(), 3);
    for (const QUrl& url : https.urls) {
        QCOMPARE(url.toString(QUrl::FullyEncoded), kavrino::test::ExpectedUpdatePage());
    }
    QVERIFY(http.urls.isEmpty());

    // A press that is let go off the label is no click.
    QWidget* label = Find("Label2");
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() + 30, 5));
    QCOMPARE(https.urls.size(), 3);

    // The right button opens nothing either.
    QTest::mouseClick(label, Qt::RightButton);
    QCOMPARE(https.urls.size(), 3);
    QCOMPARE(FieldTexts(), before);
}

void WindowTest::otherLabelsOpenNothing() {
    UrlRecorder& https = httpsRequests_;
    UrlRecorder& http = httpRequests_;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &https, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &http, "open");
    for (const char* name : {"Label1", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9"}) {
        QVERIFY(!ClickAndDismissAnyBox(Find(name)).seen);
    }
    QVERIFY(https.urls.isEmpty());
    QVERIFY(http.urls.isEmpty());
}

void WindowTest::failedOpenStaysSilent() {
    // No handler: the offscreen platform has no browser to start, so the
    // open fails, and says so only in Qt's own log, once per click.
    const QRegularExpression refusal(QStringLiteral("does not support QPlatformServices::openUrl\\(\\) for '") +
                                     QRegularExpression::escape(kavrino::test::ExpectedUpdatePage()) + "'");
    QTest::ignoreMessage(QtWarningMsg, refusal);
    QVERIFY(!QDesktopServices::openUrl(QUrl(kavrino::test::ExpectedUpdatePage())));
    const QStringList before = FieldTexts();
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();

    for (const char* name : {"Label2", "Label10"}) {
        QTest::ignoreMessage(QtWarningMsg, refusal);
        QVERIFY(!ClickAndDismissAnyBox(Find(name)).seen);
    }
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    QCOMPARE(QApplication::activeWindow(), form_.get());
    QCOMPARE(FieldTexts(), before);
}

void WindowTest::accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<int>("role");

    for (const kavrino::test::ExpectedControl& control : kavrino::test::ExpectedControls) {
        const QString accessibleName = control.accessibleName != nullptr ? QString::fromUtf8(control.accessibleName)
                                                                         : kavrino::test::ExpectedContactLine();
        const int role = control.kind == kavrino::test::ExpectedKind::Edit     ? QAccessible::EditableText
                         : control.kind == kavrino::test::ExpectedKind::Button ? QAccessible::Button
                                                                               : QAccessible::StaticText;
        QTest::newRow(control.name) << QString::fromUtf8(control.name) << accessibleName << role;
    }
}

void WindowTest::accessibleNames() {
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(int, role);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Find(name));
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
    QCOMPARE(int(accessible->role()), role);

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
    QCOMPARE(window->text(QAccessible::Name), kavrino::test::ExpectedWindowCaption());
    QCOMPARE(window->role(), QAccessible::Window);
}

namespace {

// What an error box showed while it was up, for the long-text checks.
struct SeenLongErrorBox {
    bool seen = false;
    QString text;
    QString details;
    QRect frame;
    QRect available;
    bool detailsButtonShown = false;
    bool textFitsItsLabel = false;
    QWidget* focusInBox = nullptr;
    QAbstractButton* ok = nullptr;
};

// Runs `action`; if a modal message box comes up meanwhile, records it and
// closes it with the Return key, as the user would.
template <typename Action>
SeenLongErrorBox DismissAnyBoxDuring(Action action) {
    SeenLongErrorBox seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Keys go to the box once it is the active window.
        if (box == nullptr || !box->isVisible() || QApplication::activeWindow() != box) {
            return;
        }
        poll.stop();
        seen.seen = true;
        // Zero-width spaces let long runs wrap; they are not drawn.
        seen.text = box->text().remove(QChar(0x200B));
        seen.details = box->detailedText();
        // Wrapped at the label's width, the text is no wider and no taller
        // than the label: nothing is cut off.
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            seen.textFitsItsLabel = label->minimumSizeHint().width() <= label->width() &&
                                    label->heightForWidth(label->width()) <= label->height();
        }
        seen.frame = box->frameGeometry();
        seen.available = box->screen()->availableGeometry();
        for (QAbstractButton* button : box->buttons()) {
            seen.detailsButtonShown |= box->buttonRole(button) == QMessageBox::ActionRole && button->isVisible();
        }
        seen.focusInBox = QApplication::focusWidget();
        seen.ok = box->button(QMessageBox::Ok);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (box->isVisible()) {
            box->reject();
        }
    });
    poll.start();
    action();
    QTest::qWait(20);
    poll.stop();
    return seen;
}

// A text of `length` characters made of `piece` over and over.
QString Repeated(const QString& piece, qsizetype length) {
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length) {
        text += piece;
    }
    text.truncate(length);
    return text;
}

}  // namespace

void WindowTest::returnAndEnterClickTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("written");

    const int returnKey = Qt::Key_Return;
    const int enterKey = Qt::Key_Enter;
    QTest::newRow("Button2 Return") << "Button2" << returnKey << QStringList{"Edit1=4294967295"}
                                    << QStringList{"Edit3=FF", "Edit4=FF", "Edit5=FF", "Edit6=FF"};
    QTest::newRow("Button2 Enter") << "Button2" << enterKey << QStringList{"Edit1=212287057"}
                                   << QStringList{"Edit3=0C", "Edit4=A7", "Edit5=3E", "Edit6=51"};
    QTest::newRow("Button1 Return") << "Button1" << returnKey << QStringList{"Edit4=A7", "Edit5=3E", "Edit6=51"}
                                    << QStringList{"Edit2=16715953"};
    QTest::newRow("Button3 Enter") << "Button3" << enterKey << QStringList{"Edit2=16715953"}
                                   << QStringList{"Edit8=A7", "Edit9=3E51", "Edit15=A7", "Edit16=3E", "Edit17=51"};
    QTest::newRow("Button4 Return") << "Button4" << returnKey << QStringList{} << QStringList{"Edit1=212287057"};
}

void WindowTest::returnAndEnterClickTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, written);

    const QStringList expected = TypeAndExpect(typed, written);
    // Reached from the keyboard, as the user would.
    Find<QLineEdit>("Edit1")->setFocus(Qt::TabFocusReason);
    while (FocusName() != button) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;

    const SeenLongErrorBox box =
        DismissAnyBoxDuring([&] { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers); });
    QVERIFY2(!box.seen, qPrintable(box.text));
    QCOMPARE(FieldTexts(), expected);
    QCOMPARE(FocusName(), button);

    // A bad number the same way brings up the error box, and Return closes it.
    Find<QLineEdit>("Edit1")->setText("12x");
    Find<QLineEdit>("Edit2")->setText("1");
    Find<QLineEdit>("Edit10")->setText("G");
    Find<QLineEdit>("Edit4")->setText("G");
    const QStringList before = FieldTexts();
    const SeenLongErrorBox error =
        DismissAnyBoxDuring([&] { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers); });
    QVERIFY(error.seen);
    QVERIFY(error.text.endsWith(QStringLiteral("' is not a valid integer value.")));
    QCOMPARE(error.focusInBox, error.ok);
    QCOMPARE(FieldTexts(), before);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(FocusName(), button);
}

void WindowTest::returnAndEnterInAFieldClickNothing() {
    // Set up so that any of the four conversions would change a field.
    Find<QLineEdit>("Edit1")->setText("4294967295");
    Find<QLineEdit>("Edit2")->setText("16715953");
    Find<QLineEdit>("Edit4")->setText("FF");
    Find<QLineEdit>("Edit10")->setText("01");
    const QStringList before = FieldTexts();

    // Tab through the whole window, a button last before each field, and
    // press Return and Enter in every field: no button may have become the
    // default one on the way.
    Find<QLineEdit>("Edit1")->setFocus(Qt::TabFocusReason);
    for (qsizetype step = 0; step < TabOrder.size(); ++step) {
        const QString name = FocusName();
        if (name.startsWith("Edit")) {
            for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::NoModifier)},
                                                 std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
                const SeenLongErrorBox box =
                    DismissAnyBoxDuring([&] { QTest::keyClick(QApplication::focusWidget(), key, modifiers); });
                QVERIFY2(!box.seen, qPrintable(name + ": " + box.text));
                QCOMPARE(FocusName(), name);
            }
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(FieldTexts(), before);
    for (QPushButton* button : form_->findChildren<QPushButton*>()) {
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
    }

    // Modified Return on a button is no click either.
    Find("Button2")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Find("Button2"), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(Find("Button2"), Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(FieldTexts(), before);
}

void WindowTest::heldReturnClicksOnce() {
    Find<QLineEdit>("Edit1")->setText("1");
    Find<QLineEdit>("Edit6")->setText("77");
    const QStringList before = FieldTexts();
    Find("Button2")->setFocus(Qt::TabFocusReason);

    // The keyboard's repeats of a held Return: no click.
    for (int repeat = 0; repeat < 5; ++repeat) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), /*autorep=*/true);
        QApplication::sendEvent(Find("Button2"), &press);
    }
    QCOMPARE(FieldTexts(), before);

    // A fresh press, held: one click, and one error box for a bad number.
    QTest::keyPress(Find("Button2"), Qt::Key_Return);
    QCOMPARE(Find<QLineEdit>("Edit6")->text(), QStringLiteral("01"));
    QTest::keyRelease(Find("Button2"), Qt::Key_Return);
    Find<QLineEdit>("Edit1")->setText("12x");
    const SeenLongErrorBox box =
        DismissAnyBoxDuring([&] { QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return); });
    QVERIFY(box.seen);
    const SeenLongErrorBox repeated = DismissAnyBoxDuring([&] {
        for (int repeat = 0; repeat < 5; ++repeat) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), /*autorep=*/true);
            QApplication::sendEvent(Find("Button2"), &press);
        }
    });
    QVERIFY2(!repeated.seen, qPrintable(repeated.text));
    QTest::keyRelease(Find("Button2"), Qt::Key_Return);
}

void WindowTest::longInputGivesAShortBoxThatFitsTheScreen_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("details");

    // The message is "'" + typed + tail. Shortened, the box shows its first
    // 200 and last 100 characters around "…", and the details its first
    // 10,000 and last 9,999 (all of it up to 20,000 characters).
    const QString tail = QStringLiteral("' is not a valid integer value.");
    const auto shortened = [&](const QString& typed) { return "'" + typed.left(199) + "…" + typed.right(69) + tail; };
    const auto detailed = [&](const QString& typed) {
        return typed.size() + 32 <= 20'000 ? "'" + typed + tail : "'" + typed.left(9'999) + "…" + typed.right(9'968) + tail;
    };
    const auto addRow = [&](const char* name, const QString& typed) {
        QTest::newRow(name) << typed << shortened(typed) << detailed(typed);
    };
    addRow("1,000,000 digits", QString(1'000'000, QChar('7')));
    addRow("100,000 of words and blanks", Repeated(QStringLiteral("word "), 100'000));
    addRow("30,000 of words and blanks", Repeated(QStringLiteral("word "), 30'000));
    addRow("1,000,000 letters, no blank", QString(1'000'000, QChar('x')));
    addRow("300,000 Chinese characters", Repeated(QStringLiteral("卡号"), 300'000));
    addRow("270 digits, one too many", QString(270, QChar('9')));
    // 269 digits make a message of 301 characters: shown whole, no details.
    QTest::newRow("269 digits") << QString(269, QChar('9')) << "'" + QString(269, QChar('9')) + tail << QString();
    // Line breaks are written out, so the box stays a few lines high; the
    // details keep them.
    const QString lines = Repeated(QStringLiteral("1\n"), 2'000);
    QTest::newRow("1,000 line breaks") << lines
                                       << "'" + Repeated(QStringLiteral("1\\x0A"), 39 * 5 + 1) + "…\\x0A" +
                                              Repeated(QStringLiteral("1\\x0A"), 13 * 5) + tail
                                       << "'" + lines + tail;
}

void WindowTest::longInputGivesAShortBoxThatFitsTheScreen() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, details);

    auto* edit = Find<QLineEdit>("Edit1");
    edit->setText(typed);
    QCOMPARE(edit->text(), typed);
    const QStringList before = FieldTexts();

    const SeenLongErrorBox box = DismissAnyBoxDuring([&] { QTest::mouseClick(Find("Button2"), Qt::LeftButton); });
    QVERIFY(box.seen);
    QVERIFY2(box.available.contains(box.frame),
             qPrintable(QStringLiteral("box %1x%2 at %3,%4 on a screen area of %5x%6")
                            .arg(box.frame.width())
                            .arg(box.frame.height())
                            .arg(box.frame.x())
                            .arg(box.frame.y())
                            .arg(box.available.width())
                            .arg(box.available.height())));
    QVERIFY(box.textFitsItsLabel);
    QCOMPARE(box.text, shown);
    QCOMPARE(box.details, details);
    QCOMPARE(box.detailsButtonShown, !details.isEmpty());
    // OK has the focus, so Return closes the box.
    QVERIFY(box.ok != nullptr);
    QCOMPARE(box.focusInBox, box.ok);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(FieldTexts() == before);
}

int main(int argc, char* argv[]) {
    kavrino::TApplication application(argc, argv);
    application.SetTitle(kavrino::test::ExpectedApplicationTitle());
    WindowTest test(application);
    return QTest::qExec(&test, argc, argv);
}

#include "WindowTest.moc"
