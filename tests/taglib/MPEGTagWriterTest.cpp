/*
 * Drives the audio file facade as it rewrites an MP3's leading ID3v2 tag and trailing Lyrics3v2
 * and ID3v1 tags from cache files, clears chosen tags, and writes APEv2 tags into WavPack files.
 * Each writer test builds its files in a fixture-owned temporary folder and writes the caches with
 * Cache, where an empty image yields an empty path meaning no cache. Results are checked byte for
 * byte, or by running mutagen, ffmpeg, wavpack and wvunpack on the file. The disc-space tests
 * install a handler that records each question it is asked and answers from a queue;
 * Install(nullptr) at the end removes it again.
 */
#include "AudioFileTestFixtures.h"

#include "support/TestSupport.h"
#include "taglib/mpeg/MPEGTagWriterUnit.h"
#include "taglib/OSKAudioFileUnit.h"
#include "taglib/model/WriteQuestionUnit.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace AudioFileFixtures;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

// An MP3 laid out as: leading tag, audio, trailing tags; and the caches written into it.
struct TWriteCase
{
    // Names the case for SCOPED_TRACE.
    const char* Name;
    // Leading tag bytes of the starting file, possibly empty.
    QByteArray OldID3v2;
    // Bytes after the audio in the starting file, such as APEv2, Lyrics3v2 and ID3v1 images in
    // that order.
    QByteArray OldTail;
    QByteArray CacheID3v2;  // empty: no cache file
    QByteArray CacheLyrics; // empty: no cache file
    QByteArray CacheID3v1;  // empty: no cache file
    // What must follow the audio in the result (the trailing tags, byte for byte).
    QByteArray ExpectedTail;
};

class MPEGTagWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FFolder.isValid()); }

    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    // Writes AData under AName and returns its path, or returns an empty path without writing when
    // AData is empty.
    QString Cache(const QString& AName, const QByteArray& AData) const
    {
        if (AData.isEmpty())
            return QString();
        EXPECT_TRUE(WriteFile(Path(AName), AData));
        return Path(AName);
    }

    // The file is loaded before the caches are applied. AV2, AL3 and AV1 are the ID3v2, Lyrics3v2
    // and ID3v1 cache paths, each possibly empty.
    void Apply(const QString& AFile, const QString& AV2, const QString& AL3, const QString& AV1)
    {
        TOSKAudioFile file;
        ASSERT_TRUE(file.LoadFromFile(AFile));
        file.ApplyID3AndLyricsTagsToMPEGFile(AFile, AV2, AL3, AV1);
    }

    QTemporaryDir FFolder;
};

TEST_F(MPEGTagWriterTest, WritesTheCachesAroundUnchangedAudio)
{
    const QByteArray audio = ToneMP3();
    ASSERT_GT(audio.size(), 4000);
    const QByteArray sameSizeOld = ID3v2Image("Old title", 2048);
    const QByteArray sameSizeNew = ID3v2Image("New title, same padding", 2048);
    ASSERT_EQ(sameSizeOld.size(), sameSizeNew.size());
    const QByteArray ape = APEv2Image("APE title");
    const QByteArray longLyrics = Lyrics3v2Image(QString(300, 'x'));
    const QByteArray shortLyrics = Lyrics3v2Image("short");
    const QByteArray oldID3v1 = ID3v1Image("Old");
    const QByteArray newID3v1 = ID3v1Image("New");

    // The result must be CacheID3v2 + audio + ExpectedTail. The ID3v2 cache replaces any old
    // leading tag, and no ID3v2 cache with no old tag leaves the audio first. The ID3v1 cache
    // replaces the old record, an empty ID3v1 image removes it, and without a cache the old one
    // stays. The APEv2 tag is always kept. A Lyrics3v2 cache replaces the old lyrics tag; without
    // one the old tag is kept.
    const TWriteCase cases[] = {
        {"no tag, 4096-byte ID3v2 cache", {}, {}, ID3v2Image("T", 4096), {}, {}, {}},
        {"same-size ID3v2 in place", sameSizeOld, oldID3v1, sameSizeNew, {}, {}, oldID3v1},
        {"empty ID3v1 cache removes the ID3v1 tag", {}, oldID3v1, ID3v2Image("T", 0), {}, EmptyID3v1Image(), {}},
        {"ID3v1 cache replaces the ID3v1 tag", {}, oldID3v1, {}, {}, newID3v1, newID3v1},
        {"APEv2 kept, shorter Lyrics3v2 leaves no old bytes", sameSizeOld, ape + longLyrics + oldID3v1, sameSizeNew,
         shortLyrics, newID3v1, ape + shortLyrics + newID3v1},
        {"own Lyrics3v2 kept without a cache", {}, ape + longLyrics + oldID3v1, ID3v2Image("T", 0), {}, newID3v1,
         ape + longLyrics + newID3v1},
    };
    for (const TWriteCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = Path("case.mp3");
        ASSERT_TRUE(WriteFile(file, c.OldID3v2 + audio + c.OldTail));
        Apply(file, Cache("c.ID32", c.CacheID3v2), Cache("c.L32", c.CacheLyrics), Cache("c.ID31", c.CacheID3v1));
        EXPECT_EQ(ReadFile(file), c.CacheID3v2 + audio + c.ExpectedTail);
        // No tilde-suffixed temporary file may remain after a successful write.
        EXPECT_FALSE(QFileInfo::exists(file + "~"));
        // The caches are removed so that a later case's empty cache fields really mean no cache
        // file.
        for (const char* cache : {"c.ID32", "c.L32", "c.ID31"})
            QFile::remove(Path(cache));
    }
}

TEST_F(MPEGTagWriterTest, MutagenReadsTheWrittenTags)
{
    const QString file = Path("read.mp3");
    ASSERT_TRUE(WriteFile(file, ToneMP3()));
    // The expected output is the title from the cache and "Fixture Artist" from the fixture, ID3v2
    // major version 4, then "TAG" and the NUL-stripped 30-byte ID3v1 title, then a decoded length
    // of more than 0.9 s.
    Apply(file, Cache("r.ID32", ID3v2Image("Mutagen title", 512)), QString(), Cache("r.ID31", ID3v1Image("v1 title")));
    const auto result = TestSupport::RunPython(
        "import sys\nfrom mutagen.id3 import ID3\nfrom mutagen.mp3 import MP3\n"
        "t = ID3(sys.argv[1])\nprint(t['TIT2'].text[0], t['TPE1'].text[0], t.version[1])\n"
        "f = open(sys.argv[1], 'rb').read()\nprint(f[-128:-125].decode(), f[-125:-95].rstrip(b'\\0').decode())\n"
        "print(MP3(sys.argv[1]).info.length > 0.9)\n",
        {file});
    ASSERT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    EXPECT_EQ(result.StandardOutput, "Mutagen title Fixture Artist 4\nTAG v1 title\nTrue\n");
}

TEST_F(MPEGTagWriterTest, ClearTagsKeepsOnlyTheTagsNotNamed)
{
    const QByteArray audio = ToneMP3();
    // The facade that clears writes the kept ID3v2 tag anew, as version 2.3.
    const QByteArray id3v2 = ID3v2Image("Keep", 0, false);
    const QByteArray ape = APEv2Image("APE");
    const QByteArray lyrics = Lyrics3v2Image("words");
    const QString file = Path("clear.mp3");
    ASSERT_TRUE(WriteFile(file, id3v2 + audio + ape + lyrics + ID3v1Image("gone")));
    TOSKAudioFile facade;
    // In the result, the first call, with only the second flag set, removes just the ID3v1 record
    // and rewrites the file otherwise unchanged. The second call, with all but the last flag set,
    // leaves only the audio.
    facade.ClearTags(file, false, true, false, false, false, false, false, false, false);
    EXPECT_EQ(ReadFile(file), id3v2 + audio + ape + lyrics);
    facade.ClearTags(file, true, true, true, true, true, true, true, true, false);
    EXPECT_EQ(ReadFile(file), audio);
}

TEST_F(MPEGTagWriterTest, AFailedCreationLeavesTheFileAsItWas)
{
    // Even for the superuser the temporary file cannot be created where a folder has its name.
    const QString file = Path("blocked.mp3");
    const QByteArray original = ToneMP3() + ID3v1Image("old");
    ASSERT_TRUE(WriteFile(file, original));
    // A folder named like the temporary file makes its creation fail, so the call must throw
    // EFCreateError before the original is touched.
    ASSERT_TRUE(QDir().mkpath(file + "~"));
    TOSKAudioFile facade;
    ASSERT_TRUE(facade.LoadFromFile(file));
    EXPECT_THROW(facade.ApplyID3AndLyricsTagsToMPEGFile(file, Cache("b.ID32", ID3v2Image("new", 0)), QString(), QString()),
                 EFCreateError);
    EXPECT_EQ(ReadFile(file), original);
}

TEST_F(MPEGTagWriterTest, APEv2DestinationGetsItemsFromTheHubAndNoID3v2)
{
    // A WavPack result: the hub's artist, title and track 3 of 12 become APEv2 items.
    const QString wav = Path("tone.wav");
    // ffmpeg makes a one-second mono 16-bit sine WAV at 22050 Hz, and wavpack packs it. Only the
    // wavpack step's exit code is asserted, so a missing WAV fails there.
    TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1:sample_rate=22050", "-ac",
                                "1", "-c:a", "pcm_s16le", wav});
    const QString wv = Path("result.wv");
    ASSERT_EQ(TestSupport::Run("wavpack", {"-q", "-y", wav, "-o", wv}).ExitCode, 0);
    TOSKAudioFileID3v2TagClass hub;
    hub.SetTextFrame("TIT2", "Hub title");
    hub.SetTextFrame("TPE1", "Hub artist");
    hub.SetTextFrame("TRCK", "3/12");
    const QString cache = Cache("w.ID32", hub.SaveToBytes());
    TOSKAudioFile facade;
    // Afterwards the file must not start with an ID3v2 tag and the w.ape2 path must not exist.
    facade.WriteAPETagToFileFromID3v2Tag(wv, QString(), cache, Path("w.ape2"), false);
    EXPECT_FALSE(ReadFile(wv).startsWith("ID3"));
    EXPECT_FALSE(QFileInfo::exists(Path("w.ape2")));
    const auto result = TestSupport::RunPython(
        "import sys\nfrom mutagen.apev2 import APEv2\nt = APEv2(sys.argv[1])\n"
        "print(t['Artist'], t['Title'], t['Track'], sep='|')\n",
        {wv});
    ASSERT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    EXPECT_EQ(result.StandardOutput, "Hub artist|Hub title|3/12\n");
    EXPECT_EQ(TestSupport::Run("wvunpack", {"-q", "-v", wv}).ExitCode, 0);
}

// A WavPack file whose APEv2 header is damaged while its footer is whole: the items are read from
// the footer, as mutagen reads them, and a new tag written into the file leaves it whole.
TEST_F(MPEGTagWriterTest, AnAPEv2TagWithADamagedHeaderIsReadFromItsFooter)
{
    const QString wav = Path("tone.wav");
    TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1:sample_rate=22050", "-ac",
                                "1", "-c:a", "pcm_s16le", wav});
    const QString wv = Path("damaged-header.wv");
    ASSERT_EQ(TestSupport::Run("wavpack", {"-q", "-y", wav, "-o", wv}).ExitCode, 0);
    const auto tagged = TestSupport::RunPython(
        "import sys\nfrom mutagen.apev2 import APEv2, APEValue, BINARY\nt = APEv2()\n"
        "t['Title'] = '\\u039a\\u03cc\\u03c3\\u03bc\\u03b5'\nt['Artist'] = 'Artist'\n"
        "t['Cover Art (Front)'] = APEValue(b'front.jpg\\x00\\xff\\xd8\\xff\\xe0' + bytes(300), BINARY)\n"
        "t.save(sys.argv[1])\n",
        {wv});
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();
    QByteArray bytes = ReadFile(wv);
    // The first "APETAGEX" is the header and the last is the footer. The assertion proves both
    // exist, and renaming only the header's preamble leaves the footer whole.
    const qsizetype header = bytes.indexOf("APETAGEX");
    ASSERT_LT(header, bytes.lastIndexOf("APETAGEX"));
    bytes.replace(header, 8, "APETAGEY");
    ASSERT_TRUE(TestSupport::WriteFile(wv, bytes));
    const char* mutagenReader = "import sys\nfrom mutagen.apev2 import APEv2\nt = APEv2(sys.argv[1])\n"
                                "print(t['Title'], t['Artist'], len(t['Cover Art (Front)'].value), sep='|')\n";
    const auto theirs = TestSupport::RunPython(mutagenReader, {wv});
    ASSERT_EQ(theirs.ExitCode, 0) << theirs.StandardError.toStdString();
    const QString greek = QString::fromUtf8("\xCE\x9A\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5");
    // The cover item is "front.jpg" (9 bytes), a NUL, 4 bytes and 300 zeros: 9 + 1 + 4 + 300 =
    // 314.
    EXPECT_EQ(QString::fromUtf8(theirs.StandardOutput), greek + "|Artist|314\n");

    TOSKAudioFile facade;
    ASSERT_TRUE(facade.LoadFromFile(wv));
    // The damaged header is reported, yet the tag is still present and its items are read from the
    // footer.
    EXPECT_TRUE(facade.BadAPETag());
    EXPECT_TRUE(facade.GetTags().APEv2);
    EXPECT_EQ(facade.Title(), greek);
    EXPECT_EQ(facade.Artist(), "Artist");
    EXPECT_EQ(facade.APEv2Iterator()->APICCount(), 1);

    TOSKAudioFileID3v2TagClass hub;
    hub.SetTextFrame("TIT2", "New title");
    facade.WriteAPETagToFileFromID3v2Tag(wv, QString(), Cache("d.ID32", hub.SaveToBytes()), Path("d.ape2"), true);
    const auto rewritten = TestSupport::RunPython(
        "import sys\nfrom mutagen.apev2 import APEv2\nprint(APEv2(sys.argv[1])['Title'])\n", {wv});
    ASSERT_EQ(rewritten.ExitCode, 0) << rewritten.StandardError.toStdString();
    EXPECT_EQ(rewritten.StandardOutput, "New title\n");
    // wvunpack must still accept the rewritten file.
    EXPECT_EQ(TestSupport::Run("wvunpack", {"-q", "-v", wv}).ExitCode, 0);
}

// Records every message in a static list shared by all instances, which each case clears, and
// answers from its queue, giving wqAbort once the queue is empty.
class RecordingHandler : public TWriteQuestionHandler
{
public:
    explicit RecordingHandler(QList<TWriteQuestionAnswer> AAnswers) : FAnswers(std::move(AAnswers)) {}
    TWriteQuestionAnswer AskDiscSpace(const QString& AMessage) override
    {
        Messages << AMessage;
        return FAnswers.isEmpty() ? wqAbort : FAnswers.takeFirst();
    }
    static inline QStringList Messages;

private:
    QList<TWriteQuestionAnswer> FAnswers;
};

TEST(WriteQuestionsTest, TooLittleDiscSpaceAsksUntilTheAnswerIsNotRetry)
{
    const QString here = QDir::tempPath() + "/file.mp3";
    // 2^60 bytes is far beyond any volume, so the space check always has to ask.
    const qint64 tooMuch = qint64(1) << 60;
    struct TCase
    {
        QList<TWriteQuestionAnswer> Answers;
        bool Proceeds;
        int Questions;
    };
    // Abort stops after one question. Retry then cancel asks twice and proceeds. Two retries then
    // abort ask three times and do not proceed.
    for (const TCase& c : {TCase{{wqAbort}, false, 1}, TCase{{wqRetry, wqCancel}, true, 2},
                           TCase{{wqRetry, wqRetry, wqAbort}, false, 3}}) {
        RecordingHandler::Messages.clear();
        TWriteQuestions::Install(std::make_unique<RecordingHandler>(c.Answers));
        EXPECT_EQ(TWriteQuestions::EnsureDiscSpace(here, tooMuch), c.Proceeds);
        EXPECT_EQ(RecordingHandler::Messages.size(), c.Questions);
    }
    EXPECT_TRUE(RecordingHandler::Messages.first().startsWith("There is to few bytes free available on Volume /"));
    EXPECT_TRUE(TWriteQuestions::EnsureDiscSpace(here, 1)); // enough space: nobody is asked
    // Installing nullptr removes the handler, so CheckDiscSpace falls back to its own answer.
    TWriteQuestions::Install(nullptr);
    EXPECT_EQ(TWriteQuestions::CheckDiscSpace(here, tooMuch), wqAbort); // the default answer
}

TEST(WriteQuestionsTest, TemporaryNameAppendsATilde)
{
    EXPECT_EQ(TMPEGTagWriter::TemporaryName("/music/a.mp3"), "/music/a.mp3~");
    const QString longName = "/" + QString(300, 'a');
    // A 301-character path keeps its length: its last character is replaced by the tilde instead
    // of having one appended.
    EXPECT_EQ(TMPEGTagWriter::TemporaryName(longName), longName.left(longName.size() - 1) + "~");
}

} // namespace
