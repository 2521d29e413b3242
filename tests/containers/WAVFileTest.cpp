// The WAV container: the RIFF chunk walk over files that real writers produce (odd chunks, missing
// pad bytes, streamed sizes, chunks appended after the RIFF size, ID3v2 chunks, RF64), the INFO
// list's sub-chunks, and the rewrites, checked with mutagen's RIFF reader and ffprobe.

#include "WAVFixtures.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/wav/OSKWAVCommentFieldUnit.h"
#include "taglib/containers/wav/OSKWAVFileUnit.h"
#include "taglib/containers/wav/OSKWavTagUnit.h"
#include "taglib/model/OSKRewriteReadBackUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace WAVFixtures;

namespace {

// Builds WAVE files byte by byte with the WAVFixtures helpers, writes each one into a temporary
// folder, and checks how TOSKAudioFile and TOSKWAVFile load, rewrite, clear or refuse them. One
// table from ReadCases drives three tests. Every case is loaded. The writable cases are rewritten
// and then cleared, and each result is compared chunk by chunk with the file as it was. Every
// other case must make SaveTag throw and leave its bytes untouched. OneSecond holds 16000 bytes,
// which is one second at the fixtures' 8 kHz, 16-bit mono rate.
const QByteArray OneSecond = Audio(16000);

// Returns the file's inode number so a test can tell whether an operation changed the file in
// place or replaced it with a new file.
ino_t Inode(const QString& APath)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(APath).constData(), &status), 0);
    return status.st_ino;
}

// One read case: Wave is what GetTags reports for WAV, Writable says whether SaveTag may accept
// the file, Title and Duration (in whole seconds) are the values expected after loading, and
// RIFFSizeWrong is the expected RIFFSizeWasWrong flag.
struct TReadCase
{
    const char* Name;
    QByteArray File;
    bool Wave;
    bool Writable;
    QString Title;
    uint32_t Duration;
    bool RIFFSizeWrong;
};

// WAVE_FORMAT_EXTENSIBLE with the PCM sub-format, as written for deep or multichannel audio.
QByteArray FmtExtensible()
{
    const QByteArray guid = LE16(1) + QByteArray("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return Chunk("fmt ", LE16(0xFFFE) + LE16(1) + LE32(8000) + LE32(16000) + LE16(2) + LE16(16) + LE16(22) + LE16(16)
                             + LE32(4) + guid);
}

// Builds an RF64 file whose RIFF size field holds 0xFFFFFFFF and whose real sizes sit in a ds64
// chunk. The body holds seven 32-bit words: RIFF size low and high, data size low and high, sample
// count low and high (ADataSize / 2 for 16-bit mono), and a table length of 0. The riffSize value
// covers "WAVE" (4), the ds64 header (8), its 28-byte body and the chunks after it.
QByteArray RF64(const QByteArray& AChunksAfterDS64, quint32 ADataSize)
{
    const quint32 riffSize = static_cast<quint32>(4 + 8 + 28 + AChunksAfterDS64.size());
    const QByteArray ds64 =
        Chunk("ds64", LE32(riffSize) + LE32(0) + LE32(ADataSize) + LE32(0) + LE32(ADataSize / 2) + LE32(0) + LE32(0));
    return Riff(ds64 + AChunksAfterDS64, 0xFFFFFFFFu, "RF64");
}

std::vector<TReadCase> ReadCases()
{
    // "Title" plus its zero byte is 6 bytes and "abcd" plus its zero byte is 5, so the second
    // sub-chunk needs a pad byte.
    const QByteArray info = Info({{"INAM", "Title"}, {"ICMT", "abcd"}});
    // At 16001 bytes the data chunk is odd-sized, yet the duration still comes to 1 second because
    // 16001 / 16000 rounds down to 1.
    const QByteArray oddAudio = Audio(16001);
    const QByteArray bext = Chunk("bext", "12345");
    const QByteArray id3 = Chunk("id3 ", ID3v2Title("Id3 title"));
    const QByteArray plain = Fmt() + Chunk("data", OneSecond) + info;
    return {
        {"plain", Riff(plain), true, true, "Title", 1, false},
        {"odd-chunks", Riff(Fmt() + bext + info + Chunk("data", oddAudio) + Chunk("smpl", "abc")), true, true, "Title",
         1, false},
        {"pad-byte-missing", Riff(Fmt() + Chunk("bext", "12345", false) + info + Chunk("data", oddAudio, false)), true,
         true, "Title", 1, false},
        {"riff-size-zero", Riff(plain, 0), true, true, "Title", 1, true},
        {"streamed", Riff(Fmt() + info + Chunk("data", OneSecond, true, 0xFFFFFFFF), 0xFFFFFFFF), true, true,
         "Title", 1, true},
        {"chunk-after-riff-size", Riff(Fmt() + Chunk("data", OneSecond), 4 + 24 + 8 + 16000) + info, true, true,
         "Title", 1, true},
        {"id3-chunk", Riff(Fmt() + Chunk("data", OneSecond) + id3), true, true, "Id3 title", 1, false},
        {"id3-chunk-and-info", Riff(Fmt() + id3 + Chunk("data", OneSecond) + info), true, true, "Title", 1, false},
        {"no-info", Riff(Fmt() + bext + Chunk("data", OneSecond)), true, true, "", 1, false},
        {"trailing-id3v1", Riff(plain) + "TAG" + QByteArray(125, 'x'), true, true, "Title", 1, false},
        {"extensible-format", Riff(FmtExtensible() + Chunk("data", OneSecond) + info), true, true, "Title", 1, false},
        {"rf64", RF64(Fmt() + info + Chunk("data", OneSecond, true, 0xFFFFFFFF), 16000), true, false, "Title", 1,
         false},
        {"chunk-past-end", Riff(Fmt() + Chunk("data", OneSecond) + Chunk("LIST", "INFO", true, 1000)), true, false, "",
         1, false},
        {"garbage-after-fmt", Riff(Fmt() + QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9)), true, false, "", 0,
         false},
        {"not-riff", "RIFX" + LE32(4) + "WAVE", false, false, "", 0, false},
        {"cut-header", QByteArray("RIFF\x10\x00"), false, false, "", 0, false},
    };
}

// Each test gets a fresh temporary folder in FFolder, and Write places the given bytes under a
// name inside it.
class WAVFileTest : public ::testing::Test
{
protected:
    QString Write(const QString& AName, const QByteArray& ABytes)
    {
        const QString path = FFolder.filePath(AName);
        EXPECT_TRUE(TestSupport::WriteFile(path, ABytes));
        return path;
    }

    // The chunks other than INFO lists, as (id, body) in file order.
    static QList<QPair<QByteArray, QByteArray>> KeptChunks(const QString& AFile)
    {
        QFile file(AFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        TRIFFChunkList list;
        list.Read(file);
        QList<QPair<QByteArray, QByteArray>> chunks;
        for (const TRIFFChunk& chunk : list.Chunks()) {
            // INFO lists are skipped because every rewrite replaces them, while all other chunks
            // must come through unchanged.
            if (chunk.IsInfoList())
                continue;
            // Reads exactly Size bytes from the body, so any pad byte is left out of the
            // comparison.
            file.seek(chunk.BodyPosition());
            chunks.append({chunk.Id, file.read(chunk.Size)});
        }
        return chunks;
    }

    static quint32 RIFFSizeField(const QString& AFile)
    {
        // Reads the little-endian 32-bit RIFF size stored at bytes 4 to 7.
        return qFromLittleEndian<quint32>(TestSupport::ReadFile(AFile).constData() + 4);
    }

    QTemporaryDir FFolder;
};

TEST_F(WAVFileTest, ChunkTreesOfRealWritersAreRead)
{
    for (const TReadCase& entry : ReadCases()) {
        SCOPED_TRACE(entry.Name);
        const QString path = Write(QString(entry.Name) + ".wav", entry.File);
        TOSKAudioFile file;
        // Loading reports success even for the not-RIFF and cut-header files; only the WAV flag
        // tells them apart.
        ASSERT_TRUE(file.LoadFromFile(path));
        EXPECT_EQ(file.GetTags().WAV, entry.Wave);
        if (!entry.Wave)
            continue;
        const TOSKWAVFile& wav = file.WAVFile();
        // An RF64 file is not writable, yet it is not counted as damaged, so the expected Damaged
        // value leaves RF64 out.
        EXPECT_EQ(wav.ChunkList().Damaged(), !entry.Writable && !wav.IsRF64());
        EXPECT_EQ(wav.ChunkList().RIFFSizeWasWrong(), entry.RIFFSizeWrong);
        EXPECT_EQ(file.Title(), entry.Title);
        EXPECT_EQ(wav.Duration(), entry.Duration);
        // 8000 Hz times 16 bits per sample gives 128000 bits per second, which reports as 128.
        if (wav.WaveFmtHeader().SampleRate != 0) {
            EXPECT_EQ(wav.SampleRate(), 8000u);
            EXPECT_EQ(wav.Bitrate(), 128u);
            EXPECT_EQ(wav.ProfileName(), "PCM/uncompressed");
        }
    }
}

TEST_F(WAVFileTest, RewritesKeepEveryOtherChunkAndFixTheSizes)
{
    for (const TReadCase& entry : ReadCases()) {
        if (!entry.Writable)
            continue;
        SCOPED_TRACE(entry.Name);
        const QString path = Write(QString(entry.Name) + ".wav", entry.File);
        const auto before = KeptChunks(path);
        // 16-bit mono PCM decodes to the data chunk's bytes (an odd last byte is no sample).
        QByteArray audioBefore;
        for (const auto& chunk : before)
            if (chunk.first == "data")
                audioBefore = chunk.second.left(chunk.second.size() & ~1);

        TOSKWavTag tag;
        tag.SetContentByKey("INAM", QString::fromUtf8("Neuer Titel \xE2\x82\xAC"));
        tag.SetContentByKey("IART", "Artist");
        TOSKWAVFile().SaveTag(path, tag, true);

        const QByteArray written = TestSupport::ReadFile(path);
        const bool trailing = QString(entry.Name) == "trailing-id3v1";
        // The trailing-id3v1 case ends with "TAG" and 125 more bytes, 128 in all, which must stay
        // outside the RIFF size.
        EXPECT_EQ(RIFFSizeField(path), written.size() - 8 - (trailing ? 128 : 0));
        EXPECT_EQ(KeptChunks(path), before);
        // The audio must decode to the same samples after the rewrite, so the data chunk's
        // contents are not disturbed.
        EXPECT_EQ(DecodedPCM(path), audioBefore);
        TOSKAudioFile reloaded;
        reloaded.LoadFromFile(path);
        // A rewrite must correct the RIFF size even in the cases where the source file had it
        // wrong.
        EXPECT_FALSE(reloaded.WAVFile().ChunkList().RIFFSizeWasWrong());
        EXPECT_EQ(reloaded.Artist(), "Artist");
        EXPECT_EQ(reloaded.Title(), QString::fromUtf8("Neuer Titel \xE2\x82\xAC"));
        QByteArray errors;
        const QJsonObject tags = FfprobeTags(path, &errors);
        EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
        EXPECT_EQ(tags["title"].toString(), QString::fromUtf8("Neuer Titel \xE2\x82\xAC"));
        QStringList ids;
        for (const auto& chunk : KeptChunks(path))
            ids << QString::fromLatin1(chunk.first).trimmed(); // mutagen drops an id's trailing blank
        QStringList withInfo = MutagenChunkIds(path);
        // KeptChunks leaves out INFO lists, so mutagen's ids must match once the single LIST chunk
        // written by the rewrite is removed.
        EXPECT_EQ(withInfo.removeAll("LIST"), 1);
        EXPECT_EQ(withInfo, ids);

        // After the tags are cleared, the id3 chunk must be gone along with the INFO list, and
        // every other chunk must remain as it was.
        reloaded.ClearTags(path, true, true, true, true, true, true, true, true, false);
        EXPECT_EQ(RIFFSizeField(path), TestSupport::ReadFile(path).size() - 8 - (trailing ? 128 : 0));
        auto withoutID3 = before;
        withoutID3.removeIf([](const auto& AChunk) { return AChunk.first == "id3 "; });
        EXPECT_EQ(KeptChunks(path), withoutID3);
        TOSKAudioFile cleared;
        cleared.LoadFromFile(path);
        // A LISTPosition of 0 means the reloaded file has no LIST chunk left.
        EXPECT_EQ(cleared.WAVFile().LISTPosition(), 0u);
        EXPECT_EQ(cleared.Title(), QString());
        EXPECT_EQ(DecodedPCM(path), audioBefore);
    }
}

TEST_F(WAVFileTest, FilesThatCannotBeWrittenAsRIFFAreLeftByteForByte)
{
    for (const TReadCase& entry : ReadCases()) {
        if (entry.Writable)
            continue;
        SCOPED_TRACE(entry.Name);
        const QString path = Write(QString(entry.Name) + ".wav", entry.File);
        TOSKWavTag tag;
        tag.SetContentByKey("INAM", "New");
        // A refused write must leave the file exactly as it was and must not leave a file named
        // with a trailing "~" beside it.
        EXPECT_THROW(TOSKWAVFile().SaveTag(path, tag, true), EOSKTagLibraryError);
        EXPECT_EQ(TestSupport::ReadFile(path), entry.File);
        EXPECT_FALSE(QFile::exists(path + "~"));
    }
}

TEST_F(WAVFileTest, WritingFromTheHubKeepsTheFieldsNoPropertyWrites)
{
    const QString path = Write("tagged.wav", Riff(Fmt() + Chunk("data", OneSecond)
                                                  + Info({{"INAM", "Old"}, {"IENG", "Engineer"}, {"SBTR", "Parts"},
                                                          {"ICMT", "Old comment"}})));
    TOSKAudioFile hub;
    hub.Hub().SetTitle("New");
    hub.Hub().SetCurrentTrack(4);
    const QString cache = FFolder.filePath("hub.ID32");
    hub.SaveID3v2CacheAsFile(cache, true);

    TOSKAudioFile writer;
    // Writes the hub's title and track, taken from the ID3v2 cache file, into the existing INFO
    // list of the WAV file.
    writer.WriteTagToWAVFileFromID3v2Tag(path, cache, false);
    TOSKAudioFile result;
    result.LoadFromFile(path);
    const TOSKWavTag& tag = result.WAVTag();
    QStringList fields;
    for (int index = 0; index < tag.FieldCount(); ++index)
        if (tag.Field(index)->Exists())
            fields << QString::fromLatin1(tag.Field(index)->Key()) + "=" + tag.Field(index)->Content();
    // The comment is a property the hub answers (it has none); the engineer and the subtracks are not.
    EXPECT_EQ(fields, QStringList({"IENG=Engineer", "SBTR=Parts", "INAM=New", "TRKN=4", "ITRK=4"}));
}

TEST_F(WAVFileTest, DeletingFromAFileWithoutTagsOnlyMendsItsSizes)
{
    const QByteArray untagged = Riff(Fmt() + Chunk("data", Audio(17)));
    const QString path = Write("untagged.wav", untagged);
    const ino_t inode = Inode(path);
    TOSKWAVFile().DeleteTag(path, true, true);
    EXPECT_EQ(Inode(path), inode); // not copied
    EXPECT_EQ(TestSupport::ReadFile(path), untagged);

    // Both size fields here are 0 and the odd 17-byte data chunk has no pad byte. Deleting must
    // fill in both sizes and append the pad, giving exactly the untagged bytes.
    const QString streamed = Write("streamed.wav", Riff(Fmt() + Chunk("data", Audio(17), false, 0), 0));
    TOSKWAVFile().DeleteTag(streamed, true, true);
    EXPECT_EQ(TestSupport::ReadFile(streamed), untagged);
}

// Every cut of a file and every size field set to the values that break walkers: nothing reads
// outside the file (the sanitizers watch), and a rewrite either refuses and leaves the file as it
// was, or writes a file whose chunks all read back.
TEST_F(WAVFileTest, DamagedChunkTreesLoadSafelyAndAreNeverWrittenBroken)
{
    const QByteArray whole = Riff(Fmt() + Chunk("bext", "12345") + Info({{"INAM", "Title"}, {"ISFT", "abc"}})
                                  + Chunk("id3 ", ID3v2Title("T")) + Chunk("data", Audio(33)));
    std::vector<QByteArray> variants;
    // Every prefix of the file is tried, from empty up to one byte short of the whole.
    for (int length = 0; length < whole.size(); ++length)
        variants.push_back(whole.left(length));
    // These offsets are, in order, the size fields of the RIFF header, fmt, bext, LIST, INAM,
    // ISFT, the id3 chunk, the ID3v2 header's own size inside that chunk, and data. As a worked
    // example, fmt ends at 36, so bext's size field sits at 40.
    for (int position : {4, 16, 40, 54, 66, 80, 92, 102, 122})
        for (quint32 value : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            QByteArray damaged = whole;
            damaged.replace(position, 4, LE32(value));
            variants.push_back(damaged);
        }
    const QString path = FFolder.filePath("damaged.wav");
    for (const QByteArray& variant : variants) {
        ASSERT_TRUE(TestSupport::WriteFile(path, variant));
        TOSKAudioFile file;
        file.LoadFromFile(path);
        (void)file.Title();
        TOSKWavTag tag;
        tag.SetContentByKey("INAM", "Rewritten");
        try {
            TOSKWAVFile().SaveTag(path, tag, true);
        } catch (const EOSKTagLibraryError&) {
            EXPECT_EQ(TestSupport::ReadFile(path), variant);
            continue;
        }
        TOSKAudioFile reloaded;
        reloaded.LoadFromFile(path);
        EXPECT_FALSE(reloaded.WAVFile().ChunkList().Damaged());
        EXPECT_EQ(reloaded.Title(), "Rewritten");
        // Any rewrite that is accepted must leave a RIFF size equal to the file size minus 8.
        EXPECT_EQ(RIFFSizeField(path), TestSupport::ReadFile(path).size() - 8);
    }
}

TEST_F(WAVFileTest, SubChunksAreSizedAndPaddedAsRIFFWants)
{
    struct TCase
    {
        QByteArray Id;
        QString Text;
        QByteArray Bytes;
    };
    const QChar zero(0);
    // The text plus its ending zero byte sets the size field, and an odd size gets one pad byte.
    // "abc" gives 4 bytes with no pad, while "abcd" gives 5 bytes padded to 6. An IRTD of "0" and
    // text made only of blanks write no sub-chunk at all.
    const TCase cases[] = {
        {"INAM", "abc", "INAM" + LE32(4) + QByteArray("abc\0", 4)},
        {"INAM", "abcd", "INAM" + LE32(5) + QByteArray("abcd\0\0", 6)},
        {"INAM", QString::fromUtf8("\xC3\xA9\xC3\xA9"), "INAM" + LE32(5) + QByteArray("\xC3\xA9\xC3\xA9\0\0", 6)},
        {"IRTD", "0", QByteArray()},
        {"INAM", " \r\n", QByteArray()},
        // Several values: a zero byte would end the text for every reader, so they are joined.
        {"IART", QString("A") + zero + "B", "IART" + LE32(5) + QByteArray("A; B\0\0", 6)},
        {"IART", QString(" A ") + zero + zero + " B\r\n" + zero, "IART" + LE32(5) + QByteArray("A; B\0\0", 6)},
    };
    for (const TCase& entry : cases) {
        SCOPED_TRACE(entry.Bytes.toHex().toStdString());
        TOSKWavTag tag;
        tag.SetContentByKey(QString::fromLatin1(entry.Id), entry.Text);
        EXPECT_EQ(tag.SaveToBytes(), entry.Bytes);
        // The tag's Size counts the 4-byte "INFO" id along with the sub-chunks.
        EXPECT_EQ(tag.Size(), 4 + entry.Bytes.size());
        // What the writer means is what a reader finds.
        TOSKWavTag reread;
        reread.SetLISTSize(static_cast<quint32>(4 + 4 + entry.Bytes.size()));
        reread.LoadFromBytes(entry.Bytes);
        // The entries a reader finds in the saved bytes must equal the entries the writer reports
        // it wrote.
        EXPECT_EQ(TOSKRewriteReadBack::Entries(reread), tag.WrittenEntries());
    }
}

// Under every WAV rewrite lies the read-back: a tag whose new file would not read back as meant
// (here an id that every INFO reader takes for a sample list, so that the fields after it are
// not read) never replaces the file.
TEST_F(WAVFileTest, ARewriteThatDoesNotReadBackLeavesTheFileAsItWas)
{
    const QByteArray original = Riff(Fmt() + Chunk("data", OneSecond) + Info({{"INAM", "Old"}}));
    const QString path = Write("unreadable.wav", original);
    TOSKWavTag tag;
    tag.SetContentByKey("INAM", "New");
    tag.SetContentByKey("smpl", "x");
    tag.SetContentByKey("IART", "Lost");
    try {
        TOSKWAVFile().SaveTag(path, tag, true);
        ADD_FAILURE() << "the rewrite was not refused";
    } catch (const EOSKTagLibraryError& error) {
        EXPECT_TRUE(error.Message().contains(TOSKRewriteReadBack::FailureText)) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains("is missing")) << error.Message().toStdString();
    }
    // After the refusal, the next block shows that the same tag without the smpl field is
    // accepted.
    EXPECT_EQ(TestSupport::ReadFile(path), original);
    EXPECT_FALSE(QFile::exists(path + "~"));

    tag.Clear();
    tag.SetContentByKey("INAM", "New");
    tag.SetContentByKey("IART", QString("First Artist") + QChar(0) + "Second Artist");
    TOSKWAVFile().SaveTag(path, tag, true);
    TOSKAudioFile reloaded;
    ASSERT_TRUE(reloaded.LoadFromFile(path));
    // Values separated by zero bytes are stored joined with "; ".
    EXPECT_EQ(reloaded.Artist(), "First Artist; Second Artist");
    // Other programs show both values too.
    EXPECT_EQ(FfprobeTags(path)["artist"].toString(), "First Artist; Second Artist");
}

TEST_F(WAVFileTest, InfoListReadsAsOtherProgramsWriteIt)
{
    // mid(8 + 4) removes the LIST header and the "INFO" id, which leaves only the sub-chunks.
    const QByteArray body = Info({{"TRKN", "0/12"}, {"ITRK", "3"}, {"IART", "Caf\xE9"}, {"IRTD", "0"}, {"INAM", "  T  "}})
                            .mid(8 + 4);
    // A sample list inside the INFO list ends it: what follows is no text.
    const QByteArray list = body + Chunk("smpl", "1234") + Chunk("ICMT", QByteArray("lost\0", 5));
    TOSKWavTag tag;
    // The given LIST size is the sub-chunks plus the 4-byte "INFO" id.
    tag.SetLISTSize(static_cast<quint32>(list.size() + 4));
    tag.LoadFromBytes(list);
    // Five fields are read: TRKN, ITRK, IART, IRTD and INAM. The smpl chunk ends the list, so ICMT
    // is never read.
    ASSERT_EQ(tag.FieldCount(), 5);
    TOSKAudioFileAbstractPropertyGetter& getter = *tag.PropertyGetter();
    // TRKN holds "0/12", so the current track comes from ITRK ("3") while the total of 12 comes
    // from TRKN.
    EXPECT_EQ(getter.GetCurrentTrack(), 3);
    EXPECT_EQ(getter.GetTotalTrack(), 12);
    EXPECT_EQ(getter.GetArtist(), QString::fromUtf8("Caf\xC3\xA9")); // not UTF-8: the ANSI code page
    // The padded "  T  " is read back trimmed to "T".
    EXPECT_EQ(getter.GetTitle(), "T");
    EXPECT_EQ(getter.GetComment(), QString());
    // Field 3 is IRTD with "0", which counts as absent and so is not saved again.
    EXPECT_FALSE(tag.Field(3)->Exists());
    EXPECT_EQ(tag.SaveToBytes().count("IRTD"), 0);
    tag.ClearIntegerTags();
    EXPECT_EQ(tag.FieldCount(), 3); // TRKN and IRTD; ITRK is no number field
    EXPECT_EQ(getter.GetCurrentTrack(), 3);
    // With TRKN gone, nothing supplies a total, so it reads as -1.
    EXPECT_EQ(getter.GetTotalTrack(), -1);
}

} // namespace
