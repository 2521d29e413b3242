#pragma once

// A test fixture that gives every test a home folder of its own: HOME and the XDG folders point
// into a fresh temporary folder, no D-Bus session bus (and so no desktop keyring) is reachable,
// and the program folder is the build folder (which holds Languages/native.xml). Programs the
// test starts inherit the same environment.

#include "util/ACGlobalUnit.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

class PrivateHomeEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FHome.isValid());
        qputenv("HOME", Home().toUtf8());
        SetFolderVariable("XDG_DATA_HOME", "/.local/share");
        SetFolderVariable("XDG_CONFIG_HOME", "/.config");
        SetFolderVariable("XDG_CACHE_HOME", "/.cache");
        SetFolderVariable("XDG_DATA_DIRS", "/shared");
        SetFolderVariable("XDG_CONFIG_DIRS", "/etc-xdg");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (Home() + "/no-bus").toUtf8());
        TACGlobal::SetProgramFolder(TestSupport::BuildDir());
    }
    void TearDown() override
    {
        TACGlobal::SetProgramFolder(QString());
        if (FOwnTempFolder)
            qunsetenv("TMPDIR");
    }

    QString Home() const { return FHome.path(); }

    // Points AVariable at the folder ARelative below the home (the folder is not created).
    void SetFolderVariable(const char* AVariable, const QString& ARelative) const
    {
        qputenv(AVariable, (Home() + ARelative).toUtf8());
    }
    // Temporary files of the test go to <home>/tmp (created) until the test ends.
    void UsePrivateTempFolder()
    {
        SetFolderVariable("TMPDIR", "/tmp");
        QDir().mkpath(Home() + "/tmp");
        FOwnTempFolder = true;
    }

private:
    QTemporaryDir FHome;
    bool FOwnTempFolder = false;
};
