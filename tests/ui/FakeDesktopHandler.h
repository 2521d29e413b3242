#pragma once

#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Stands in for the desktop's handler while it lives: an `xdg-open` first on PATH that writes
// each target it is asked to open into a log, one a line, and ends with AExitCode (3 is what
// xdg-open says when no program for the target is set up).
class FakeDesktopHandler
{
public:
    explicit FakeDesktopHandler(int AExitCode) : FPath(qgetenv("PATH"))
    {
        const QString script = FFolder.filePath("xdg-open");
        EXPECT_TRUE(TestSupport::WriteFile(script, QString("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                                                       .arg(Log())
                                                       .arg(AExitCode)
                                                       .toUtf8()));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", FFolder.path().toUtf8() + ':' + FPath);
    }
    ~FakeDesktopHandler() { qputenv("PATH", FPath); }

    QString Log() const { return FFolder.filePath("opened.log"); }
    // The targets opened so far, in order.
    QStringList Opened() const
    {
        return QString::fromUtf8(TestSupport::ReadFile(Log())).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir FFolder;
    QByteArray FPath;
};
