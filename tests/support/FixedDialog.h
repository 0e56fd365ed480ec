#pragma once

#include <algorithm>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "support/ScreenClick.h"

// A dialog shown as one with a fixed border: the user cannot drag its size, so a window
// manager draws no resize handle (a strip along its bottom edge); every control is in sight at
// no less than the height it needs; no empty band lies between its lowest control and its
// bottom margin.
namespace FixedDialog
{
inline bool IsControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

inline void ExpectShownWhole(QWidget* dialog)
{
    ASSERT_TRUE(dialog->isVisible());
    const QString name = ScreenClick::NameOf(dialog);
    // A dialog that grew as it was shown is told by the X server of each size in turn: the
    // size asked last is the one it keeps.
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return dialog->size() == dialog->minimumSize(); }))
        << name.toStdString() << ": shown at " << dialog->width() << "x" << dialog->height()
        << ", not at the size it keeps";
    EXPECT_TRUE(dialog->minimumSize() == dialog->maximumSize())
        << name.toStdString() << ": the user can drag its size between " << dialog->minimumWidth()
        << "x" << dialog->minimumHeight() << " and " << dialog->maximumWidth() << "x"
        << dialog->maximumHeight() << ", and a handle is drawn under it";
    int lowest = 0;
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        if (!IsControl(control) || !control->isVisibleTo(dialog) ||
            qobject_cast<QLineEdit*>(control->parentWidget()) ||
            qobject_cast<QComboBox*>(control->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
            continue;
        const QString unseen = ScreenClick::Unseen(control, control->rect().center());
        EXPECT_TRUE(unseen.isEmpty()) << name.toStdString() << ": " << unseen.toStdString();
        EXPECT_GE(control->height(), control->minimumSizeHint().height())
            << name.toStdString() << ": " << ScreenClick::NameOf(control).toStdString()
            << " is squeezed (the dialog " << dialog->width() << "x" << dialog->height()
            << ", fixed at " << dialog->minimumWidth() << "x" << dialog->minimumHeight()
            << ", needing " << dialog->minimumSizeHint().width() << "x"
            << dialog->minimumSizeHint().height() << ")";
        lowest = std::max(lowest, control->mapTo(dialog, control->rect().bottomLeft()).y() + 1);
    }
    const int margin = dialog->layout() ? dialog->layout()->contentsMargins().bottom() : 0;
    EXPECT_LE(dialog->height() - lowest, margin + 2)
        << name.toStdString() << ": an empty band under its lowest control";
}
} // namespace FixedDialog
