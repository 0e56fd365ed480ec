/*
 * Digits are enforced by a validator, and Step, shared by the Up/Down keys and the wheel, moves
 * the number; SetRange bounds only stepping.
 */
#include "shell/TNumberField.h"

#include <algorithm>

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QWheelEvent>

TNumberField::TNumberField(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
}

void TNumberField::SetRange(int min, int max)
{
    min_ = min;
    max_ = max;
}

void TNumberField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        Step(event->key() == Qt::Key_Up ? 1 : -1);
    else
        QLineEdit::keyPressEvent(event);
}

void TNumberField::wheelEvent(QWheelEvent* event)
{
    // One notch is 120 units, so scrolling finer than a notch steps nothing.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        Step(steps);
    event->accept();
}

void TNumberField::Step(int steps)
{
    bool isNumber = false;
    const int current = text().toInt(&isNumber);
    // Text that is no number, empty or too long for an int, starts at min_; 98 in 0..99 stepped up
    // twice gives 99.
    setText(QString::number(std::clamp(isNumber ? current + steps : min_, min_, max_)));
}
