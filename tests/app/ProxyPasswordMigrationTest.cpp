// A proxy password that an older version wrote into Options.dat in plain text moves into the
// desktop keyring on the next save and leaves the file; the keyring runs in a private D-Bus
// session of its own.
#include "AppTestEnvironment.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

class ProxyPasswordMigration : public AppTestEnvironment
{
};

TEST_F(ProxyPasswordMigration, APlainPasswordFromAnOlderFileMovesIntoTheKeyring)
{
    const QString session = QStandardPaths::findExecutable("dbus-run-session");
    if (session.isEmpty() || QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty())
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed";
    const QString options = Home() + "/Options.dat";
    ASSERT_TRUE(WriteFile(options, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<items>\r\n"
                                   "<item name=\"ProxyPassword\" type=\"1\">old plain secret</item>\r\n"
                                   "<item name=\"ProxyUser\" type=\"1\">alice</item>\r\n</items>\r\n"));
    // The helper loads the file, keeps the password it found, saves, and prints what a second
    // store (which reads the keyring) gets back.
    const ProgramOutput output =
        TestSupport::Run(session, {"--", BuildDir() + "/tests/tac-keyring-helper", options, "old plain secret"}, 60000);
    ASSERT_EQ(output.ExitCode, 0) << output.StandardError.constData();
    EXPECT_EQ(output.StandardOutput.trimmed().split('\n').last(), "old plain secret") << output.StandardOutput.constData();
    const QByteArray text = ReadFile(options);
    EXPECT_FALSE(text.contains("secret")) << text.constData();
    EXPECT_TRUE(text.contains("<item name=\"ProxyUser\" type=\"1\">alice</item>"));
}

} // namespace
