// Screenshots the Find tests keep in their artefacts folder (KELVARIN_ARTEFACTS), for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace kelvarin::qt::testing {

inline void KeepScreenshot(QWidget* w, const char* name) {
    QDir().mkpath(QString::fromLatin1(KELVARIN_ARTEFACTS));
    EXPECT_TRUE(w->grab().save(QString::fromLatin1(KELVARIN_ARTEFACTS) + "/" + name));
}

}  // namespace kelvarin::qt::testing
