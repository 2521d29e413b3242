#pragma once

// Fixtures of the tests that start the program itself: a home and a temporary folder of its own,
// stand-in encoders first on PATH, and what is left running or lying around afterwards.

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace ProgramRunFixtures {

inline QString Program()
{
    return TestSupport::BuildDir() + "/telvane-audio-converter";
}

// The environment of a program the test starts: its home and settings inside ARoot.
inline QProcessEnvironment HomeIn(const QTemporaryDir& ARoot)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", ARoot.filePath("home"));
    environment.insert("XDG_DATA_HOME", ARoot.filePath("home/data"));
    environment.insert("XDG_CONFIG_HOME", ARoot.filePath("home/config"));
    return environment;
}

// As HomeIn, with ARoot/bin first on PATH and ARoot/tmp as the temporary folder (both made).
inline QProcessEnvironment IsolatedIn(const QTemporaryDir& ARoot)
{
    QDir().mkpath(ARoot.filePath("bin"));
    QDir().mkpath(ARoot.filePath("tmp"));
    QProcessEnvironment environment = HomeIn(ARoot);
    environment.insert("PATH", ARoot.filePath("bin") + ':' + environment.value("PATH"));
    environment.insert("TMPDIR", ARoot.filePath("tmp"));
    return environment;
}

// A shell script in ARoot/bin that stands in for AName.
inline bool WriteProgram(const QTemporaryDir& ARoot, const QString& AName, const QByteArray& AScript)
{
    const QString path = ARoot.filePath("bin/" + AName);
    QDir().mkpath(ARoot.filePath("bin"));
    return TestSupport::WriteFile(path, "#!/bin/sh\n" + AScript)
           && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The real program AName, found before a stand-in is put first on PATH.
inline QString RealProgram(const QString& AName)
{
    return QStandardPaths::findExecutable(AName);
}

// Whether the process APid has ended (gone, or a zombie nobody has reaped yet).
inline bool ProcessEnded(const QByteArray& APid)
{
    const QByteArray status = TestSupport::ReadFile("/proc/" + APid + "/stat");
    const int end = status.lastIndexOf(')');
    return end < 0 || status.mid(end + 2, 1) == "Z";
}

// Waits (generously) until every process of the whitespace-separated list in APidFile has ended.
inline bool AllEnded(const QString& APidFile)
{
    const QList<QByteArray> pids = TestSupport::ReadFile(APidFile).simplified().split(' ');
    return QTest::qWaitFor([&] { return std::all_of(pids.begin(), pids.end(), ProcessEnded); }, 20000);
}

// Everything in AFolder, hidden entries too.
inline QStringList EntriesIn(const QString& AFolder)
{
    return QDir(AFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace ProgramRunFixtures
