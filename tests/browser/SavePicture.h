#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

// A folder named by QDB_SHOTS_DIR receives a picture of the widget, for a person to look at.
inline void SavePicture(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("QDB_SHOTS_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name + ".png")));
    }
}
