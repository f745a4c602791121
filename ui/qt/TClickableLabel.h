#pragma once

#include <QLabel>

class QMouseEvent;

namespace kavrino {

// Static text that reports a click: a left-button press and release both
// inside the label, as a push button counts one. Looks like any other label
// (no link colour, arrow cursor); the form gives it its colour.
class TClickableLabel : public QLabel {
    Q_OBJECT

public:
    explicit TClickableLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressedInside_ = false;
};

}  // namespace kavrino
