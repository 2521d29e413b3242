#pragma once

#include "app/ACGlobalUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

// Every test of the application frame runs in a home folder of its own: HOME and the XDG
// folders point into a fresh temporary folder, no desktop keyring is reachable, and the
// program folder is the build folder (which holds Languages/native.xml).
class AppTestEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FHome.isValid());
        qputenv("HOME", FHome.path().toUtf8());
        qputenv("XDG_DATA_HOME", (FHome.path() + "/.local/share").toUtf8());
        qputenv("XDG_CONFIG_HOME", (FHome.path() + "/.config").toUtf8());
        qputenv("XDG_CACHE_HOME", (FHome.path() + "/.cache").toUtf8());
        qputenv("XDG_DATA_DIRS", (FHome.path() + "/shared").toUtf8());
        qputenv("XDG_CONFIG_DIRS", (FHome.path() + "/etc-xdg").toUtf8());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (FHome.path() + "/no-bus").toUtf8());
        TACGlobal::SetProgramFolder(TestSupport::BuildDir());
    }
    void TearDown() override { TACGlobal::SetProgramFolder(QString()); }

    QString Home() const { return FHome.path(); }
    QString UserBase() const { return FHome.path() + "/.local/share/Oskavel Software/Telvane Audio Converter/"; }
    QString SharedTemplates() const { return FHome.path() + "/shared/Oskavel Software/Telvane Audio Converter/templates/"; }

private:
    QTemporaryDir FHome;
};

