#include "TClickableLabel.h"

#include <QMouseEvent>

namespace kavrino {

TClickableLabel::TClickableLabel(QWidget* parent) : QLabel(parent) {}

void TClickableLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressedInside_ = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void TClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressedInside_) {
        pressedInside_ = false;
        event->accept();
        // Letting go outside the label cancels the click.
        if (rect().contains(event->position().toPoint())) {
            emit clicked();
        }
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

}  // namespace kavrino
