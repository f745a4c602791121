// The converter window as it looks: the frame, every control at its place
// with its text, the font, the label colours, fields of any length and the
// names screen readers announce.

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "WindowFixture.h"

namespace {

using namespace kavrino::test;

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

class WindowLayoutTest : public WindowFixture {
    Q_OBJECT

public:
    using WindowFixture::WindowFixture;

private slots:
    void windowFrame();
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void fontAndCaptionsFitTheirBoxes();
    void labelColours_data();
    void labelColours();
    void fieldsTakeTextOfAnyLength();
    void accessibleNames_data();
    void accessibleNames();
};

void WindowLayoutTest::windowFrame() {
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form_->windowTitle(), ExpectedWindowCaption());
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

void WindowLayoutTest::controlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    for (const ExpectedControl& control : ExpectedControls) {
        const QString text = control.text != nullptr ? QString::fromUtf8(control.text)
                                                     : ExpectedContactLine();
        QTest::newRow(control.name) << QString::fromUtf8(control.name)
                                    << QRect(control.left, control.top, control.width, control.height) << text;
    }
}

void WindowLayoutTest::controlsAtTheirPlaces() {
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

void WindowLayoutTest::fontAndCaptionsFitTheirBoxes() {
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

void WindowLayoutTest::labelColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("Label10 blue") << "Label10" << QColor(0, 0, 255);
    QTest::newRow("Label4 red") << "Label4" << QColor(255, 0, 0);
    QTest::newRow("Label2 active title") << "Label2" << QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    QTest::newRow("Label1 window text") << "Label1" << QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

void WindowLayoutTest::labelColours() {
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

void WindowLayoutTest::fieldsTakeTextOfAnyLength() {
    const QString longText(70000, QChar('7'));
    for (const QString& name : EditNameList) {
        auto* edit = Find<QLineEdit>(name);
        edit->setText(longText);
        QCOMPARE(edit->text().size(), longText.size());
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_8);
        QCOMPARE(edit->text().size(), longText.size() + 1);
    }
}

void WindowLayoutTest::accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<int>("role");

    for (const ExpectedControl& control : ExpectedControls) {
        const QString accessibleName = control.accessibleName != nullptr ? QString::fromUtf8(control.accessibleName)
                                                                         : ExpectedContactLine();
        const int role = control.kind == ExpectedKind::Edit     ? QAccessible::EditableText
                         : control.kind == ExpectedKind::Button ? QAccessible::Button
                                                                               : QAccessible::StaticText;
        QTest::newRow(control.name) << QString::fromUtf8(control.name) << accessibleName << role;
    }
}

void WindowLayoutTest::accessibleNames() {
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(int, role);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Find(name));
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
    QCOMPARE(int(accessible->role()), role);

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
    QCOMPARE(window->text(QAccessible::Name), ExpectedWindowCaption());
    QCOMPARE(window->role(), QAccessible::Window);
}

}  // namespace

KAVRINO_WINDOW_TEST_MAIN(WindowLayoutTest)

#include "WindowLayoutTest.moc"
