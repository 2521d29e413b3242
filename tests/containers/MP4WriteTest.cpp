// Writing the tag of MP4/M4A files from the hub, in every atom layout real files show: ffprobe
// stays silent, the decoded audio is unchanged, mutagen reads what was written, and the chunk
// offsets follow the movie atom when it grows or shrinks in front of the media data.

#include "MP4Fixtures.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace MP4Fixtures;

namespace {

// Each test gets its own temporary folder, FFolder. SetUp writes a small JPEG and PNG into it, and
// both mutagen's tag and the hub take their pictures from these files. That is why the cover MD5s
// that RichItems expects can be computed from the same files.
class MP4WriteTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    void SetUp() override
    {
        FJPEG = FLACFixtures::MakeJPEG(Path("front.jpg"), 12, 7);
        // The layout test passes these two files to TagWithMutagen by their names front.jpg and
        // back.png, so those names have to stay as they are.
        FPNG = FLACFixtures::MakePNG(Path("back.png"), 9, 5, QImage::Format_RGB32);
    }

    // A hub cache as the tag transfer writes it; with ALargePicture a second picture of more than
    // 16 MiB.
    QString RichHub(bool ALargePicture = false)
    {
        TOSKAudioFile hub(false, false, true);
        TOSKAudioFileCanonicalProperties set = hub.Hub();
        set.SetTitle(QString::fromUtf8("Nëw Title"));
        set.SetArtist("New Artist");
        set.SetAlbum("New Album");
        set.SetAlbumArtist("New Album Artist");
        // Track 5 of 9 and disc 2 of 3 come back from mutagen as "trkn=5/9" and "disk=2/3" in
        // RichItems.
        set.SetCurrentTrack(5);
        set.SetTotalTrack(9);
        set.SetCurrentCD(2);
        set.SetTotalCD(3);
        set.SetBPM("98");
        set.SetGenre("Rock");
        set.SetRecordingDate(TOSKAudioFileHelper::GetDateItem("2001-02-03"));
        set.SetComment("New comment");
        set.SetLyrics("New lyrics");
        set.SetComposer("New Composer");
        set.SetReleaseType(8);
        set.SetMusicBrainzRecordingID("new-track-id");
        set.SetMusicBrainzAlbumID("new-album-id");
        // These TXXX items must reappear as free-form "----:com.apple.iTunes:" items under the
        // same names, as RichItems expects.
        hub.AddTXXXItemToID3v2List("MY_OWN_FIELD", "mine");
        hub.AddTXXXItemToID3v2List("replaygain_track_gain", "-3.10 dB");
        // RichItems expects these as covr=13 and covr=14, mutagen's JPEG and PNG formats, in this
        // order.
        hub.AddAPICItemToID3v2List(3, "Front", FJPEG);
        hub.AddAPICItemToID3v2List(4, "Back", ALargePicture ? LargePNG() : FPNG);
        // The two caches get different names because the layout test builds both hubs before its
        // loop and uses them side by side.
        const QString cache = Path(ALargePicture ? "large.ID32" : "rich.ID32");
        hub.SaveID3v2CacheAsFile(cache, true);
        return cache;
    }

    QString TitleOnlyHub(const QString& ATitle)
    {
        TOSKAudioFile hub(false, false, true);
        hub.Hub().SetTitle(ATitle);
        // Every call writes the same title.ID32, so a cache is only good until the next
        // TitleOnlyHub call; each test passes it straight to the writer.
        const QString cache = Path("title.ID32");
        hub.SaveID3v2CacheAsFile(cache, true);
        return cache;
    }

    // A PNG of noise, which does not compress: about 17 MiB.
    QString LargePNG()
    {
        const QString path = Path("large.png");
        // The image is random, so building it again would give other bytes and another MD5.
        // Reusing the file keeps RichHub(true) and the expected items in ExpectAll on the same
        // picture.
        if (QFileInfo::exists(path))
            return path;
        // At 3 bytes per pixel the raw image is 2400 * 2400 * 3 = 17,280,000 bytes, already above
        // 16 MiB (16,777,216 bytes).
        QImage image(2400, 2400, QImage::Format_RGB888);
        for (int line = 0; line < image.height(); ++line)
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(image.scanLine(line)),
                                                  image.bytesPerLine() / 4);
        QImageWriter writer(path, "png");
        // With compression 0 and random pixels, the PNG cannot come out smaller than the raw data,
        // which keeps it above the 16 MiB checked below.
        writer.setCompression(0);
        EXPECT_TRUE(writer.write(image));
        EXPECT_GT(QFileInfo(path).size(), 16 << 20);
        return path;
    }

    QStringList RichItems(const QString& ABack)
    {
        // The keys are as mutagen's MutagenMP4 script prints them. Covers are matched by the MD5
        // of the picture file, so the writer has to store the picture bytes unchanged.
        return {"\u00A9nam=" + QString::fromUtf8("Nëw Title"), "\u00A9ART=New Artist", "\u00A9alb=New Album",
                "aART=New Album Artist", "trkn=5/9", "disk=2/3", "tmpo=98", "\u00A9gen=Rock", "\u00A9day=2001-02-03",
                "\u00A9cmt=New comment", "\u00A9lyr=New lyrics", "\u00A9wrt=New Composer", "cpil=1",
                "----:com.apple.iTunes:MusicBrainz Track Id=new-track-id",
                "----:com.apple.iTunes:MusicBrainz Album Id=new-album-id", "----:com.apple.iTunes:MY_OWN_FIELD=mine",
                "----:com.apple.iTunes:replaygain_track_gain=-3.10 dB",
                "covr=13:" + Md5(TestSupport::ReadFile(FJPEG)), "covr=14:" + Md5(TestSupport::ReadFile(ABack))};
    }

    static void ExpectAll(const QStringList& AItems, const QStringList& AExpected)
    {
        // Only containment is checked: extra items, duplicates and order are not rejected.
        for (const QString& expected : AExpected)
            EXPECT_TRUE(AItems.contains(expected)) << expected.toStdString() << " not in\n" << AItems.join('\n').toStdString();
    }

    // Loads the atom tree and flattens the entries of every table that ChunkOffsetAtoms returns,
    // in that order, so that two calls can be compared entry by entry.
    static std::vector<quint64> ChunkOffsets(const QString& AFile)
    {
        QFile file(AFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        TM4AFile tree;
        // Loading of the chunk-offset entries is switched on only here; MetaOffset leaves it at
        // its default.
        tree.SetLoadSTCO(true);
        tree.LoadFromStream(&file, AFile, 0);
        std::vector<quint64> offsets;
        for (const TM4ASTCOAtom* table : tree.ChunkOffsetAtoms())
            for (const TChunkOffset& entry : table->ChunkList())
                offsets.push_back(entry.Offset);
        return offsets;
    }

    // Gives the file offset of the iTunes meta atom, or -1 when the tree has none.
    static qint64 MetaOffset(const QString& AFile)
    {
        QFile file(AFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        TM4AFile tree;
        tree.LoadFromStream(&file, AFile, 0);
        const TM4AAtom* meta = tree.ITunesMetaAtom();
        return meta ? meta->Offset() : -1;
    }

    QTemporaryDir FFolder;
    QString FJPEG, FPNG;
};

// Chooses which of the tagged source files a layout row starts from.
enum class TSource { AAC, Chapters, ALAC, MP4 };

struct TLayout
{
    const char* Name;
    // Changes is the string passed to mp4_atom_tool.py, as described above.
    const char* Changes; // for mp4_atom_tool.py; "" keeps ffmpeg's layout (movie after the media data)
    TSource Source;
    // When true, the file is written from the hub whose back cover is over 16 MiB.
    bool LargePicture;
};

TEST_F(MP4WriteTest, TheHubIsWrittenIntoEveryAtomLayout)
{
    const QString aac = MakeMP4(FFolder.path(), "aac.m4a");
    TagWithMutagen(aac, Path("front.jpg"), Path("back.png"));
    // Two chapters, 0–1 s and 1–2 s, cover the 2-second tone.
    TestSupport::WriteFile(Path("chapters.txt"), ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\n"
                                                 "title=One\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Two\n");
    const QString chapters = Path("chapters.m4a");
    // The streams are copied without re-encoding, and only the chapters are taken from the text
    // file (input 1).
    RunOk("ffmpeg", {"-v", "error", "-y", "-i", aac, "-i", Path("chapters.txt"), "-map", "0", "-map_chapters", "1",
                     "-c", "copy", chapters});
    // ALAC at 48 kHz mono, so the writer is tried on a stream other than the default AAC stereo.
    const QString alac = MakeMP4(FFolder.path(), "alac.m4a", {"-c:a", "alac"}, {}, 48000, 1);
    TagWithMutagen(alac, Path("front.jpg"), Path("back.png"));
    // +faststart already puts the movie before the media data, so the last row needs no changes
    // from the tool.
    const QString mp4 = MakeMP4(FFolder.path(), "aac.mp4", {"-c:a", "aac"}, {"-movflags", "+faststart"});
    TagWithMutagen(mp4, Path("front.jpg"), Path("back.png"));
    // Only the first two rows use the large picture. There the movie grows by more than 16 MiB in
    // front of, or behind, the media data.
    const TLayout layouts[] = {
        {"movie last", "", TSource::AAC, true},
        {"movie first, 64-bit chunk offsets", "moovfirst,co64", TSource::AAC, true},
        {"movie first", "moovfirst", TSource::AAC, false},
        {"movie first, QuickTime meta", "moovfirst,qtmeta", TSource::AAC, false},
        {"64-bit media data size", "moovfirst,mdat64", TSource::AAC, false},
        {"movie of size 0 at the end", "moov0", TSource::AAC, false},
        {"no user data yet, movie first", "moovfirst,noudta", TSource::AAC, false},
        {"no user data yet, movie last", "noudta", TSource::AAC, false},
        {"chapter track, movie first", "moovfirst", TSource::Chapters, false},
        {"ALAC, movie last", "", TSource::ALAC, false},
        {"ALAC, movie first, 64-bit chunk offsets", "moovfirst,co64", TSource::ALAC, false},
        {"MP4 made with the movie first", "", TSource::MP4, false},
    };
    const QString richHub = RichHub(), largeHub = RichHub(true);
    for (const TLayout& layout : layouts) {
        SCOPED_TRACE(layout.Name);
        const QString source = layout.Source == TSource::Chapters ? chapters
                               : layout.Source == TSource::ALAC   ? alac
                               : layout.Source == TSource::MP4    ? mp4
                                                                  : aac;
        // &layout - layouts is the row index, so each row writes its own file, e.g. written-0.m4a,
        // and the last row gets written-11.mp4 from its source suffix.
        const QString file = Path(QString("written-%1.%2").arg(&layout - layouts).arg(QFileInfo(source).suffix()));
        if (QString(layout.Changes).isEmpty())
            QFile::copy(source, file);
        else
            Variant(source, layout.Changes, file);
        // The decoded audio is hashed before the write, so any change the writer makes to the
        // media data shows up as a different MD5.
        const QString audio = AudioMD5(file);

        TOSKAudioFile writer;
        writer.WriteM4ATagToFileFromID3v2Tag(file, layout.LargePicture ? largeHub : richHub, false);
        EXPECT_EQ(ProbeErrors(file), "");
        EXPECT_EQ(AudioMD5(file), audio);
        ExpectAll(MutagenItems(file), RichItems(layout.LargePicture ? LargePNG() : FPNG));
        TOSKAudioFile reread;
        ASSERT_TRUE(reread.LoadFromFile(file));
        EXPECT_EQ(reread.Title(), QString::fromUtf8("Nëw Title"));
        // Both hub pictures have to be read back as two pictures, not one merged picture.
        EXPECT_EQ(reread.M4AIterator()->APICCount(), 2);

        // A much smaller tag afterwards: without the large picture the movie shrinks by more than
        // its padding; otherwise the padding takes up the difference.
        const qint64 grown = QFileInfo(file).size();
        writer.WriteM4ATagToFileFromID3v2Tag(file, TitleOnlyHub("Short"), false);
        EXPECT_EQ(ProbeErrors(file), "");
        EXPECT_EQ(AudioMD5(file), audio);
        // With the large picture, the file has to shrink by more than 16 MiB, so the removed
        // picture must not be left behind as padding.
        if (layout.LargePicture)
            EXPECT_LT(QFileInfo(file).size(), grown - (16 << 20));
        else
            EXPECT_EQ(QFileInfo(file).size(), grown);
        const QStringList items = MutagenItems(file);
        EXPECT_TRUE(items.contains("\u00A9nam=Short")) << items.join('\n').toStdString();
        // The title-only hub writes no picture, so the earlier covers must be gone.
        EXPECT_FALSE(items.join('\n').contains("covr=")) << items.join('\n').toStdString();
    }
}

// Within the padding the movie keeps its size and nothing moves; beyond it every chunk offset
// behind the movie moves by exactly what the movie grew.
TEST_F(MP4WriteTest, ChunkOffsetsMoveByWhatTheMovieGrowsBeyondItsPadding)
{
    const QString file = Variant(MakeMP4(FFolder.path(), "plain.m4a"), "moovfirst", Path("first.m4a"));
    TOSKAudioFile writer;
    // The first write sets up a tag, and the size and offsets measured after it are the baseline.
    writer.WriteM4ATagToFileFromID3v2Tag(file, TitleOnlyHub("A title"), false);
    const qint64 size = QFileInfo(file).size();
    const std::vector<quint64> offsets = ChunkOffsets(file);
    ASSERT_FALSE(offsets.empty());

    // The longer title fits in the padding, so neither the file size nor any chunk offset may
    // change.
    writer.WriteM4ATagToFileFromID3v2Tag(file, TitleOnlyHub("A somewhat longer title"), false);
    EXPECT_EQ(QFileInfo(file).size(), size);
    EXPECT_EQ(ChunkOffsets(file), offsets);

    writer.WriteM4ATagToFileFromID3v2Tag(file, TitleOnlyHub(QString(5000, 'x')), false);
    const qint64 growth = QFileInfo(file).size() - size;
    // Up to 2048 of the 5000 new bytes may come out of padding, so the file has to grow by more
    // than 5000 - 2048 = 2952 bytes.
    EXPECT_GT(growth, 5000 - 2048);
    // The movie comes before the media data, so every chunk lies behind it and moves by the same
    // growth.
    std::vector<quint64> moved = offsets;
    for (quint64& offset : moved)
        offset += growth;
    EXPECT_EQ(ChunkOffsets(file), moved);
    EXPECT_EQ(ProbeErrors(file), "");
    EXPECT_TRUE(MutagenItems(file).contains("\u00A9nam=" + QString(5000, 'x')));
}

TEST_F(MP4WriteTest, RemovingTheTagLeavesFreeSpaceThatTheNextTagTakes)
{
    const QString file = Variant(MakeMP4(FFolder.path(), "plain.m4a"), "moovfirst", Path("first.m4a"));
    TagWithMutagen(file, FJPEG, FPNG);
    const QString audio = AudioMD5(file);
    const qint64 size = QFileInfo(file).size();
    const std::vector<quint64> offsets = ChunkOffsets(file);
    // Where the meta atom sat before the clear; the next tag is expected at the same place.
    const qint64 place = MetaOffset(file);

    TOSKAudioFile facade;
    facade.ClearTags(file, true, true, true, true, true, true, true, true, false);
    // Clearing keeps the file size and chunk offsets, so the old tag's bytes stay in the movie as
    // free space.
    EXPECT_EQ(QFileInfo(file).size(), size);
    EXPECT_TRUE(MutagenItems(file).isEmpty()) << MutagenItems(file).join('\n').toStdString();
    EXPECT_EQ(ChunkOffsets(file), offsets);
    EXPECT_EQ(AudioMD5(file), audio);
    ASSERT_TRUE(facade.LoadFromFile(file));
    EXPECT_FALSE(facade.M4ATag().Exists());

    // The free atom where the tag was becomes the new tag, much smaller than the old one.
    facade.WriteM4ATagToFileFromID3v2Tag(file, TitleOnlyHub("Back again"), false);
    // The new tag reuses the free atom, so it starts at the old meta offset.
    EXPECT_EQ(MetaOffset(file), place);
    std::vector<quint64> moved = offsets;
    for (quint64& offset : moved)
        offset += QFileInfo(file).size() - size;
    EXPECT_EQ(ChunkOffsets(file), moved);
    EXPECT_TRUE(MutagenItems(file).contains("\u00A9nam=Back again"));
    EXPECT_EQ(ProbeErrors(file), "");
}

TEST_F(MP4WriteTest, ItemsTheHubDoesNotWriteAreKept)
{
    // Without +faststart, ffmpeg writes the movie after the media data.
    const QString file = MakeMP4(FFolder.path(), "kept.m4a");
    // stik and desc are items the hub has no field for, so the writer has to carry them over from
    // the old tag.
    const auto result = TestSupport::RunPython("import sys\nfrom mutagen.mp4 import MP4\nf = MP4(sys.argv[1])\n"
                                               "f['\\xa9nam'] = ['Old']\nf['stik'] = [1]\nf['desc'] = ['A description']\n"
                                               "f.save()\n",
                                               {file});
    ASSERT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    TOSKAudioFile writer;
    writer.WriteM4ATagToFileFromID3v2Tag(file, TitleOnlyHub("New"), false);
    const QStringList items = MutagenItems(file);
    EXPECT_TRUE(items.contains("\u00A9nam=New"));
    // The hub's title replaces the old one instead of being added as a second value.
    EXPECT_FALSE(items.contains("\u00A9nam=Old"));
    EXPECT_TRUE(items.contains("stik=1")) << items.join('\n').toStdString();
    EXPECT_TRUE(items.contains("desc=A description")) << items.join('\n').toStdString();
}

} // namespace
