#pragma once

// What the conversion tests of the containers share: running the program's command-line
// converter, and comparing the lines an independent reader (mutagen) prints with expected ones.

#include "support/TestSupport.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace ConversionTestSupport {

// The lines a Python script (mutagen) prints for AFile, its first argument.
inline QStringList PythonLines(const QString& ACode, const QString& AFile)
{
    const auto result = TestSupport::RunPython(ACode, {AFile});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return QString::fromUtf8(result.StandardOutput).split('\n', Qt::SkipEmptyParts);
}

// Every expected line must be among ALines.
inline void ExpectAll(const QStringList& ALines, const QStringList& AExpected)
{
    for (const QString& expected : AExpected)
        EXPECT_TRUE(ALines.contains(expected)) << expected.toStdString() << " not in\n"
                                               << ALines.join('\n').left(4000).toStdString();
}

// Converts ASource into AFormat in AOutputFolder (gain off); the run must report it converted
// without anything missing. The result's path.
inline QString Convert(const QString& ASource, const QString& AFormat, const QString& AOutputFolder)
{
    const auto result = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter",
                                         {"-convert", "--format", AFormat, "--gain", "off", "--output-folder",
                                          AOutputFolder, ASource},
                                         240000);
    EXPECT_EQ(result.ExitCode, 0) << result.StandardOutput.toStdString() << result.StandardError.toStdString();
    const QString output = AOutputFolder + "/" + QFileInfo(ASource).completeBaseName() + "." + AFormat;
    EXPECT_TRUE(QFileInfo::exists(output)) << output.toStdString();
    return output;
}

} // namespace ConversionTestSupport
