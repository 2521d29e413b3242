/*
 * Base fixture for every tag-transfer test. On top of PrivateHomeEnvironment, it moves the
 * temporary folder into the private home, makes a work folder there, and opens the journal in the
 * logs folder. TearDown closes the journal before the base teardown runs. The helpers build paths
 * under the home, read back the journal text, list diagnostic and leftover cache files, and make a
 * tone WAV, a tone MP3 and a rich ID3v2.4 tag with ffmpeg, lame and mutagen.
 */
#pragma once

// Every tag-transfer test runs in a home of its own (see PrivateHomeEnvironment; here the
// temporary folder lies there too), and the journal is open in the logs folder there. The
// fixtures (a short tone as WAV and MP3, a rich ID3v2.4 tag written by mutagen) are made by the
// test itself.

#include "util/JournalUnit.h"
#include "support/PrivateHomeEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

class TagTransferTest : public PrivateHomeEnvironment
{
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE returns from SetUp if the base setup failed, so nothing below
        // runs without a private home.
        ASSERT_NO_FATAL_FAILURE(PrivateHomeEnvironment::SetUp());
        UsePrivateTempFolder();
        QDir().mkpath(Home() + "/work");
        OpenJournal(TACGlobal::GetLogsFolder());
    }
    void TearDown() override
    {
        // The journal is closed first, the reverse of the order SetUp opened things in.
        CloseJournal();
        PrivateHomeEnvironment::TearDown();
    }

    QString Work(const QString& AName) const { return Home() + "/work/" + AName; }
    // CachesLeft and ApplyCachedTagsTest::MakeCaches both look for cache files here.
    QString TempFolder() const { return Home() + "/tmp"; }

    QString JournalText() const
    {
        // Joins the text of every file named qav-log* in the logs folder, so a check finds a line
        // whichever of those files holds it.
        QString text;
        for (const QFileInfo& file : QDir(TACGlobal::GetLogsFolder()).entryInfoList({"qav-log*"}, QDir::Files))
            text += QString::fromUtf8(TestSupport::ReadFile(file.filePath()));
        return text;
    }
    QStringList Diagnostics() const
    {
        return QDir(TACGlobal::GetLogsFolder()).entryList({"tagexception *.txt"}, QDir::Files);
    }
    QStringList CachesLeft() const
    {
        // The four cache suffixes: an empty result means every cache was removed.
        return QDir(TempFolder()).entryList({"*.ID32", "*.ID31", "*.L32", "*.ape2"}, QDir::Files);
    }

    QString ToneWav(const QString& AName) const
    {
        const QString path = Work(AName);
        // Makes one second of 440 Hz mono 16-bit PCM at 44100 Hz; -y overwrites an earlier file of
        // the same name.
        const auto result = TestSupport::Run(
            "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=44100", "-ac",
                       "1", "-c:a", "pcm_s16le", path});
        EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
        return path;
    }
    QString ToneMP3(const QString& AName, const QStringList& ALameSwitches = {}) const
    {
        // The WAV is named after the MP3 plus ".wav", so two MP3 fixtures never share one. It is
        // removed once lame has encoded the MP3 at 64 kbit/s with any extra switches.
        const QString wav = ToneWav(AName + ".wav");
        const QString path = Work(AName);
        const auto result = TestSupport::Run("lame", QStringList{"--quiet", "-b", "64"} + ALameSwitches + QStringList{wav, path});
        EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
        QFile::remove(wav);
        return path;
    }

    // The rich ID3v2.4 tag of the conversion tests, written by mutagen.
    static QByteArray CoverPNG() { return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300, '\x42'); }
    // The script takes the target file and the cover path written by WriteCover, and saves the tag
    // as ID3v2.4.
    void WriteRichTag(const QString& AFile) const
    {
        const auto result = TestSupport::RunPython(
            "import sys\n"
            "from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TPOS, TDRC, TCON, TCOM, TXXX, COMM, USLT, POPM, APIC\n"
            "t = ID3()\n"
            "t.add(TIT2(encoding=3, text='Rich Title'))\n"
            "t.add(TPE1(encoding=3, text='Rich Artist'))\n"
            "t.add(TALB(encoding=3, text='Rich Album'))\n"
            "t.add(TRCK(encoding=3, text='3/12'))\n"
            "t.add(TPOS(encoding=3, text='1/2'))\n"
            "t.add(TDRC(encoding=3, text='2004-07-21'))\n"
            "t.add(TCON(encoding=3, text='Jazz'))\n"
            "t.add(TCOM(encoding=3, text='Rich Composer'))\n"
            "t.add(TXXX(encoding=3, desc='MusicBrainz Album Id', text='album-id-1'))\n"
            "t.add(TXXX(encoding=3, desc='replaygain_track_gain', text='-6.20 dB'))\n"
            "t.add(TXXX(encoding=3, desc='replaygain_track_peak', text='0.988'))\n"
            "t.add(COMM(encoding=3, lang='eng', desc='', text='Rich comment'))\n"
            "t.add(USLT(encoding=3, lang='eng', desc='', text='Rich lyrics'))\n"
            "t.add(POPM(email='Default', rating=204, count=0))\n"
            "t.add(APIC(encoding=3, mime='image/png', type=3, desc='Cover', data=open(sys.argv[2], 'rb').read()))\n"
            "t.save(sys.argv[1], v2_version=4)\n",
            {AFile, WriteCover()});
        ASSERT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    }
    QString WriteCover() const
    {
        const QString path = Work("cover.png");
        TestSupport::WriteFile(path, CoverPNG());
        return path;
    }
};
