#include "app/FileInfoCommandUnit.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A named pipe is reported at once; opening it would wait for a writer that never comes.
TEST(FileInfoCommand, ANamedPipeIsReportedNotOpened)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath("pipe.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QJsonObject report = FileInfoReport(pipe);
    EXPECT_EQ(report.value("error").toString(), "Not a regular file");
}

// Offsets beyond 2 GiB: a sparse 3 GiB MP3 whose ID3v1 tag is its last 128 bytes.
TEST(FileInfoCommand, OffsetsOfAFileOver2GiBAreExact)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("huge.mp3");
    ASSERT_EQ(TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "libmp3lame",
                                          "-b:a", "128k", path}).ExitCode, 0);
    constexpr qint64 tagOffset = 3LL << 30;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(tagOffset)); // a hole: no disc space is used
    ASSERT_TRUE(file.seek(tagOffset));
    QByteArray id3v1 = QByteArray("TAG") + QByteArray("Far away").leftJustified(30, '\0');
    id3v1 = id3v1.leftJustified(127, '\0') + char(255);
    ASSERT_EQ(file.write(id3v1), 128);
    file.close();

    const QJsonObject report = FileInfoReport(path);
    ASSERT_FALSE(report.contains("error")) << report.value("error").toString().toStdString();
    const QJsonObject id3v1Place = report.value("tags").toObject().value("ID3v1").toObject();
    EXPECT_EQ(id3v1Place.value("offset").toInteger(), tagOffset);
    EXPECT_EQ(id3v1Place.value("size").toInteger(), 128);
    EXPECT_EQ(report.value("audioEnd").toInteger(), tagOffset);
    EXPECT_EQ(report.value("properties").toObject().value("Title").toString(), "Far away");
}

} // namespace
