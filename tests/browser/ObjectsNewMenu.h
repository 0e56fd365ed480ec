#pragma once

#include <gtest/gtest.h>

#include <QToolButton>

#include "browser/TFlowToolBar.h"
#include "browser/T_ChildObjects.h"
#include "support/ScreenClick.h"

// A kind from the "New" menu of a stored objects window's toolbar, as the user chooses it.
inline void ChooseFromNewMenu(T_ChildObjects& window, const QString& entry)
{
    QToolButton* newButton = nullptr;
    for (auto* button : window.TBXToolbarObjects->findChildren<QToolButton*>())
        if (button->text() == "New")
            newButton = button;
    ASSERT_TRUE(newButton);
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::ChooseFromMenu(newButton, newButton->rect().center(), Qt::LeftButton, entry));
}
