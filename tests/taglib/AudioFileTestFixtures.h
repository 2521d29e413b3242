#pragma once

// MP3 fixtures for the facade and writer tests: a short tone encoded by lame (no tags of its
// own), made once per build folder, and tag images built with the library's own tag classes.

#include "support/TestSupport.h"
#include "taglib/ape/OSKAudioFileAPEv2TagUnit.h"
#include "taglib/id3v1/OSKAudioFileID3v1TagUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TagUnit.h"
#include "taglib/lyrics3/OSKAudioFileLyrics3v2TagUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace AudioFileFixtures {

inline QString FixtureDir()
{
    const QString dir = TestSupport::BuildDir() + "/test-fixtures/audio-file";
    QDir().mkpath(dir);
    return dir;
}

// One second of a tone as an MP3 without tags; its bytes are the audio of every fixture.
inline QByteArray ToneMP3()
{
    const QString path = FixtureDir() + "/tone.mp3";
    if (!QFileInfo::exists(path)) {
        const QString pid = QString::number(QCoreApplication::applicationPid());
        const QString wav = FixtureDir() + "/tone-" + pid + ".wav";
        const QString mp3 = FixtureDir() + "/tone-" + pid + ".mp3";
        TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=22050",
                                    "-ac", "1", "-c:a", "pcm_s16le", wav});
        const auto lame = TestSupport::Run("lame", {"--quiet", "-b", "64", wav, mp3});
        QFile::remove(wav);
        EXPECT_EQ(lame.ExitCode, 0) << lame.StandardError.toStdString();
        if (!QFile::rename(mp3, path))
            QFile::remove(mp3);
    }
    return TestSupport::ReadFile(path);
}

// An ID3v2 tag image (version 2.4, or 2.3 as a facade made without that flag writes it) with a
// title and the given padding.
inline QByteArray ID3v2Image(const QString& ATitle, quint32 APadding, bool AVersion24 = true)
{
    TOSKAudioFileID3v2TagClass tag;
    tag.SetID3v2TagModes(tag.ID3v2TagModes() | tmCompatible);
    if (AVersion24)
        tag.SetID3v2TagModes(tag.ID3v2TagModes() | tmSaveID3v24);
    tag.SetPaddingSize(APadding);
    tag.SetTextFrame("TIT2", ATitle);
    tag.SetTextFrame("TPE1", "Fixture Artist");
    return tag.SaveToBytes();
}

inline QByteArray ID3v1Image(const QString& ATitle)
{
    TOSKID3v1Tag tag;
    tag.SetContentByKey("Title", ATitle);
    tag.SetContentByKey("Artist", "Fixture Artist");
    tag.SetContentByKeyAsInteger("Year", 1999);
    return tag.SaveToBytes();
}

inline QByteArray EmptyID3v1Image()
{
    QByteArray record("TAG");
    record.append(QByteArray(124, '\0'));
    record.append(char(0xFF));
    return record;
}

inline QByteArray APEv2Image(const QString& ATitle)
{
    TOSKAPEv2Tag tag;
    tag.SetContentByKey("Title", ATitle);
    tag.SetContentByKey("REPLAYGAIN_TRACK_GAIN", "-6.20 dB");
    return tag.SaveToBytes();
}

inline QByteArray Lyrics3v2Image(const QString& ALyrics)
{
    TOSKLyrics3v2Tag tag;
    tag.SetContentByKey("LYR", ALyrics);
    return tag.SaveToBytes();
}

} // namespace AudioFileFixtures
