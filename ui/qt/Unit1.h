#pragma once

// The converter window: seventeen fields, four conversion buttons and the
// labels, laid out by Unit1.ui. TForm1 adds only its click handlers.

#include <QWidget>

#include "ui_Unit1.h"

namespace kavrino {

struct CardFields;
class TApplication;

class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(TApplication& application, QWidget* parent = nullptr);

    // Click handlers. The conversions throw EConvertError on a text that does
    // not read as a number, before any field changes; the click connections
    // catch at their edge and hand the error to the application.
    void Label2Click();
    void Button2Click();
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Label10Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Handler = void (TForm1::*)();
    using Conversion = void (*)(CardFields&);

    template <typename Control>
    void ConnectClick(Control* control, Handler handler);
    void CallAtEdge(Handler handler);
    void RunConversion(Conversion convert);
    QLineEdit* FindField(const char* name) const;
    void OpenUpdatePage();

    TApplication& application_;
};

}  // namespace kavrino
