#pragma once

// The converter window on the offscreen platform, made anew for every test
// function and driven with real mouse and key events: what the window tests
// share (finding controls, the fields' texts, the focus, closing error boxes
// as the user would).

#include <QAbstractButton>
#include <QApplication>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QTest>

#include <array>
#include <functional>
#include <memory>

#include "../shared/ExpectedForm.h"
#include "TApplication.h"
#include "TestSettings.h"
#include "Unit1.h"

namespace kavrino::test {

template <std::size_t Count>
QStringList StringList(const std::array<const char*, Count>& texts) {
    QStringList list;
    for (const char* text : texts) {
        list.append(QString::fromUtf8(text));
    }
    return list;
}

inline const QStringList EditNameList = StringList(EditNames);
inline const QStringList InitialTextList = StringList(InitialTexts);
inline const QStringList TabOrderList = StringList(TabOrder);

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
SeenErrorBox ClickAndDismissAnyBox(QWidget* control);

// What an error box showed while it was up, for the keyboard and long-text
// checks.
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
SeenLongErrorBox DismissAnyBoxDuring(const std::function<void()>& action);

// "Edit1=123" pairs, as the data tables write field texts.
QMap<QString, QString> FieldMap(const QStringList& pairs);

class WindowFixture : public QObject {
    Q_OBJECT

public:
    explicit WindowFixture(TApplication& application) : application_(application) {}

protected slots:
    void init();
    void cleanup();

protected:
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

    TApplication& application_;
    std::unique_ptr<TForm1> form_;
};

}  // namespace kavrino::test

// The main function of a window test: the application with its title, then
// the test object's functions.
#define KAVRINO_WINDOW_TEST_MAIN(TestClass)                                         \
    int main(int argc, char* argv[]) {                                              \
        kavrino::TApplication application(argc, argv);                              \
        application.SetTitle(kavrino::test::ExpectedApplicationTitle());            \
        TestClass test(application);                                                \
        return QTest::qExec(&test, argc, argv);                                     \
    }
