#pragma once

// The converter window: seventeen fields, four conversion buttons and the
// labels, laid out by Unit1.ui. TForm1 maps the shared click handlers
// (FormBehaviour.h) onto them and adds the font, colours and keyboard rules.

#include <QWidget>

#include "FormBehaviour.h"
#include "ui_Unit1.h"

namespace kavrino {

struct CardFields;
class TApplication;

class TForm1 : public QWidget, public Ui::TForm1, public form::TFormClicks<TForm1> {
    Q_OBJECT

public:
    explicit TForm1(TApplication& application, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class form::TFormClicks<TForm1>;
    using Conversion = void (*)(CardFields&);

    template <typename Control>
    void ConnectClick(Control* control, Handler handler);
    void RunConversion(Conversion convert);
    QLineEdit* FindField(const char* name) const;
    void OpenUpdatePage();

    TApplication& application_;
};

}  // namespace kavrino
