// MP4/M4A files that ffmpeg makes and mutagen tags, in the atom-tree variants real files show:
// the facade loads mutagen's values and the stream properties; damaged trees load without fault.

#include "MP4Fixtures.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/mp4/M4AAtomBytesUnit.h"
#include "taglib/containers/mp4/OSKM4APictureDataAtomUnit.h"
#include "taglib/model/genre_class.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace MP4Fixtures;

namespace {

// Each test gets its own temporary folder with a JPEG and a PNG cover. Tagged runs TagWithMutagen
// on a file and returns its path, so it can wrap MakeMP4 calls directly.
class MP4FileTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    QString Tagged(const QString& AFile)
    {
        TagWithMutagen(AFile, FJPEG, FPNG);
        return AFile;
    }

    void SetUp() override
    {
        FJPEG = FLACFixtures::MakeJPEG(Path("cover.jpg"), 10, 6);
        FPNG = FLACFixtures::MakePNG(Path("cover.png"), 16, 8, QImage::Format_RGB32);
    }

    QTemporaryDir FFolder;
    QString FJPEG, FPNG;
};

// The atom offsets of a file as the reader found them, by name (the first of each name).
qint64 AtomOffset(const QString& AFile, const QByteArray& AName)
{
    QFile file(AFile);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Parses the file with the library's own atom tree, starting at offset 0, then looks the name
    // up anywhere in that tree.
    TM4AFile tree;
    tree.LoadFromStream(&file, AFile, 0);
    const TM4AAtom* atom = tree.FindAtomByName(AName);
    return atom ? atom->Offset() : -1;
}

// Checks the tag TagWithMutagen writes, as the facade must give it: M4A is the only tag present
// and several artists come back joined by a NUL character. The date is compared through the save
// format, and the two pictures keep their order, JPEG then PNG, with identical bytes.
void ExpectRichTag(const TOSKAudioFile& AFile, const QString& AJPEG, const QString& APNG)
{
    EXPECT_TRUE(AFile.GetTags().M4A);
    EXPECT_EQ(AFile.PresentTags(), 1);
    EXPECT_EQ(AFile.Title(), QString::fromUtf8("Tïtle ☃"));
    EXPECT_EQ(AFile.Artist(), QString("First Artist") + QChar(0) + "Second Artist");
    EXPECT_EQ(AFile.Album(), "Rich Album");
    EXPECT_EQ(AFile.Text(&TOSKAudioFileAbstractPropertyGetter::GetAlbumArtist), "Album Artist");
    EXPECT_EQ(AFile.Text(&TOSKAudioFileAbstractPropertyGetter::GetComposer), "Composer");
    EXPECT_EQ(AFile.Comment(), "Rich comment");
    EXPECT_EQ(AFile.Lyrics(), "Rich lyrics");
    EXPECT_EQ(AFile.Genre(), "Jazz");
    EXPECT_EQ(TOSKAudioFileHelper::GetDateTimeStringForSave(AFile.RecordingDate()), "2004-07-21");
    EXPECT_EQ(AFile.CurrentTrack(), 3);
    EXPECT_EQ(AFile.TotalTrack(), 12);
    EXPECT_EQ(AFile.CurrentCD(), 1);
    EXPECT_EQ(AFile.TotalCD(), 2);
    EXPECT_EQ(AFile.Text(&TOSKAudioFileAbstractPropertyGetter::GetBPM), "120");
    EXPECT_EQ(AFile.ReleaseType(), 8); // compilation
    EXPECT_EQ(AFile.Text(&TOSKAudioFileAbstractPropertyGetter::GetMusicBrainzRecordingID), "track-id-1");
    EXPECT_EQ(AFile.Text(&TOSKAudioFileAbstractPropertyGetter::GetMusicBrainzAlbumID), "album-id-1");
    EXPECT_DOUBLE_EQ(AFile.ReplayTrackGain(), -6.2);
    const TM4ATagIterator* pictures = AFile.M4AIterator();
    // ASSERT rather than EXPECT, so a missing picture stops the check before APICFrame(1) is read.
    ASSERT_EQ(pictures->APICCount(), 2);
    EXPECT_EQ(pictures->APICFrame(0)->PictureType(), TPictureDataAtom::JPEGType);
    EXPECT_EQ(pictures->APICFrame(0)->PictureData(), TestSupport::ReadFile(AJPEG));
    EXPECT_EQ(pictures->APICFrame(1)->PictureType(), TPictureDataAtom::PNGType);
    EXPECT_EQ(pictures->APICFrame(1)->PictureData(), TestSupport::ReadFile(APNG));
}

// Compares the stream properties with mutagen's reading of the same file. The facade's active
// class must be its M4A reader.
void ExpectStreamAsMutagen(const TOSKAudioFile& AFile, const QString& AName)
{
    const QJsonObject info = MutagenMP4(AName);
    const TOSKAbstractFile* stream = AFile.ActiveFileClass();
    EXPECT_EQ(stream, &AFile.M4AFile());
    // Mutagen gives the length in seconds with a fraction and the reader gives whole seconds, so
    // the length is rounded, e.g. 2.02 s becomes 2.
    EXPECT_EQ(stream->Duration(), static_cast<uint32_t>(std::lround(info["length"].toDouble())));
    EXPECT_EQ(stream->SampleRate(), static_cast<uint32_t>(info["rate"].toInt()));
    EXPECT_EQ(stream->Channels(), info["channels"].toInt());
    if (info["bits"].toInt() > 0) { // lossless: mutagen gives the PCM rate, not the stored one
        EXPECT_EQ(stream->BitsPerSample(), static_cast<uint32_t>(info["bits"].toInt()));
        // Only lossy streams go on to the bitrate check. Mutagen reports bits per second and the
        // reader kilobits with a 10% allowance, so 96000 must come within 96 ± 9.6.
        return;
    }
    // The rate counts the media data atom's bytes, which hold a little more than the audio.
    EXPECT_NEAR(stream->Bitrate(), info["bitrate"].toInt() / 1000.0, info["bitrate"].toInt() / 1000.0 * 0.1);
}

TEST_F(MP4FileTest, LoadsWhatMutagenWroteInEveryAtomLayout)
{
    const QString aac = Tagged(MakeMP4(FFolder.path(), "aac.m4a"));
    // moov placed before mdat, at 48 kHz mono and 96 kbit/s.
    const QString faststart = Tagged(MakeMP4(FFolder.path(), "faststart.mp4", {"-c:a", "aac", "-b:a", "96k"},
                                             {"-movflags", "+faststart"}, 48000, 1));
    // Apple Lossless at 96 kHz stereo, where the lossless branch of ExpectStreamAsMutagen applies.
    const QString alac = Tagged(MakeMP4(FFolder.path(), "alac.m4a", {"-c:a", "alac"}, {}, 96000, 2));
    // Two one-second chapters in ffmpeg's metadata format. A stream copy adds them to a plain
    // file, which is tagged afterwards.
    TestSupport::WriteFile(Path("chapters.txt"), ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\n"
                                                 "title=One\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Two\n");
    const QString chapters = Path("chapters.m4a");
    RunOk("ffmpeg", {"-v", "error", "-y", "-i", MakeMP4(FFolder.path(), "plain.m4a"), "-i", Path("chapters.txt"),
                     "-map", "0", "-map_chapters", "1", "-c", "copy", chapters});
    Tagged(chapters);

    // The last six files are made by Variant from the tagged aac, faststart and alac files. All
    // ten are held to the same rich tag and to mutagen's stream values.
    const QStringList files = {aac,
                               faststart,
                               alac,
                               chapters,
                               Variant(aac, "co64", Path("co64.m4a")),
                               Variant(faststart, "co64", Path("co64-first.mp4")),
                               Variant(aac, "qtmeta", Path("qtmeta.m4a")),
                               Variant(aac, "mdat64", Path("mdat64.m4a")),
                               Variant(aac, "moov0", Path("moov0.m4a")),
                               Variant(alac, "moovfirst,mdat64,qtmeta", Path("mixed.m4a"))};
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(ProbeErrors(name), "");
        TOSKAudioFile file;
        ASSERT_TRUE(file.LoadFromFile(name));
        EXPECT_EQ(file.ActiveFileType(), aftM4A);
        ExpectRichTag(file, FJPEG, FPNG);
        ExpectStreamAsMutagen(file, name);
    }
    // One object loads two files in turn, so the second load must replace the profile the first
    // one left.
    TOSKAudioFile file;
    file.LoadFromFile(alac);
    EXPECT_EQ(file.M4AFile().ProfileName(), "Apple Lossless, 16-bit");
    file.LoadFromFile(aac);
    EXPECT_EQ(file.M4AFile().ProfileName(), "AAC");
    EXPECT_EQ(file.M4AFile().Version(), "AAC");
}

TEST_F(MP4FileTest, AFileWithoutTagLoadsItsStreamAndNoTag)
{
    // A name ending in M4P, in capitals, still loads as M4A, and the version reports the AAC
    // stream as protected.
    const QString bare = Variant(MakeMP4(FFolder.path(), "bare.m4a"), "noudta", Path("bare.M4P"));
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(bare));
    // The M4A tag slot exists but holds nothing: no tag counts as present, text reads empty and
    // the track reads -1.
    EXPECT_TRUE(file.GetTags().M4A);
    EXPECT_FALSE(file.M4ATag().Exists());
    EXPECT_EQ(file.PresentTags(), 0);
    EXPECT_EQ(file.Title(), "");
    EXPECT_EQ(file.CurrentTrack(), -1);
    EXPECT_EQ(file.M4AFile().Duration(), 2u);
    EXPECT_EQ(file.M4AFile().Version(), "AAC (Protected)");
}

// A meta atom body (version and flags, handler, ilst) around the items given.
QByteArray MetaBody(const QByteArray& AItems)
{
    // Four zero bytes of version and flags come first. Next is a handler of 8 zero bytes,
    // "mdirappl" and 10 zero bytes, 34 bytes with its header. Last comes the ilst holding the
    // items.
    return QByteArray(4, '\0') + M4AAtomBytes("hdlr", QByteArray(8, '\0') + "mdirappl" + QByteArray(10, '\0'))
           + M4AAtomBytes("ilst", AItems);
}

// An item atom around a single data atom of type 1, holding text.
QByteArray TextItem(const QByteArray& AName, const QByteArray& AText)
{
    return M4AAtomBytes(AName, M4ADataAtomBytes(1, AText));
}

// An item atom around a single data atom of type 0, holding the value as 2 big-endian bytes, e.g.
// 18 as 00 12.
QByteArray NumberItem(const QByteArray& AName, quint16 AValue)
{
    QByteArray value(2, '\0');
    qToBigEndian(AValue, value.data());
    return M4AAtomBytes(AName, M4ADataAtomBytes(0, value));
}

TEST(MP4TagItemsTest, ItemsReadAsOtherWritersLeaveThem)
{
    // A JPEG start (SOI and an 11-byte JFIF header) plus 80 filler bytes. The cover's data atom
    // has type 0, so the JPEG type must be found from these leading bytes.
    const QByteArray jfif = QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + QByteArray(80, 'j');
    // Two ©nam items, of which the first must win, plus gnre and rati as numbers and an item named
    // zzzz that no code handles.
    const QByteArray items = TextItem("\xA9nam", "First") + TextItem("\xA9nam", "Second") + TextItem("\xA9" "alb", "After")
                             + NumberItem("gnre", 18) + NumberItem("rati", 4)
                             + M4AAtomBytes("covr", M4ADataAtomBytes(0, jfif)) + TextItem("zzzz", "unknown");
    TM4ATag tag;
    tag.LoadFromMetaBody(MetaBody(items));
    ASSERT_TRUE(tag.Exists());
    TOSKAudioFileAbstractPropertyGetter& getter = *tag.PropertyGetter();
    EXPECT_EQ(getter.GetTitle(), "First");
    EXPECT_EQ(getter.GetAlbum(), "After");
    // gnre counts from 1 and the genre table from 0, so 18 reads as entry 17. The item is not kept
    // under its gnre name.
    EXPECT_EQ(getter.GetGenre(), TGenreObject().GetGenre(17));
    EXPECT_EQ(tag.FirstItem("gnre"), nullptr);
    // The rati value 4 is expected to read as rating 204.
    EXPECT_EQ(getter.GetRating(), 204);
    ASSERT_EQ(tag.M4AIterator()->APICCount(), 1);
    EXPECT_EQ(tag.M4AIterator()->APICFrame(0)->PictureType(), TPictureDataAtom::JPEGType);
    // An item no code names is kept and written back as it was.
    ASSERT_NE(tag.FirstItem("zzzz"), nullptr);
    EXPECT_TRUE(tag.MetaAtomBytes().contains(TextItem("zzzz", "unknown")));
}

TEST(MP4TagItemsTest, RatingsOfK2raComeBeforeRati)
{
    TM4ATag tag;
    // The k2ra text holds three entries separated by ';': two with a name before '=' and one bare
    // number. The Default entry gives the rating 153, and rati's 4 is not used.
    tag.LoadFromMetaBody(MetaBody(TextItem("k2ra", "someone@x=51;Default=153;77") + NumberItem("rati", 4)));
    EXPECT_EQ(tag.PropertyGetter()->GetRating(), 153);
    ASSERT_EQ(tag.M4AIterator()->RatingCount(), 3);
    // The bare last entry gets an empty e-mail and its number as the rating.
    EXPECT_EQ(tag.M4AIterator()->RatingItem(2)->EMail, "");
    EXPECT_EQ(tag.M4AIterator()->RatingItem(2)->Rating, 77);
}

TEST(MP4TagItemsTest, ItemsAreWrittenInTheirFixedLayout)
{
    TM4ATag tag;
    tag.SetTrackContentByKey("trkn", {3, 12});
    tag.SetTrackContentByKey("disk", {1, -1});
    tag.SetBooleanByKey("cpil", true);
    tag.SetIntegerContentByKey("tmpo", 0); // no tempo: not written
    // For the size check below: 8 for the meta header, 4 for version and flags, 34 for the handler
    // and 8 for the ilst header make 54. With the three items and the padding that gives 2189
    // bytes.
    const QByteArray meta = tag.MetaAtomBytes();
    // trkn is a 32-byte item around a data atom whose 8 payload bytes are two zero bytes, track 3,
    // total 12 and two zero bytes.
    EXPECT_TRUE(meta.contains(QByteArray("\x00\x00\x00\x20trkn\x00\x00\x00\x18" "data\x00\x00\x00\x00\x00\x00\x00\x00"
                                         "\x00\x00\x00\x03\x00\x0C\x00\x00", 32)));
    // disk has 6 payload bytes, and its total of -1 is written as 0.
    EXPECT_TRUE(meta.contains(QByteArray("\x00\x00\x00\x1E" "disk\x00\x00\x00\x16" "data\x00\x00\x00\x00\x00\x00\x00\x00"
                                         "\x00\x00\x00\x01\x00\x00", 30)));
    // cpil holds a one-byte value in a data atom whose type field is 0x15.
    EXPECT_TRUE(meta.contains(QByteArray("\x00\x00\x00\x19" "cpil\x00\x00\x00\x11" "data\x00\x00\x00\x15\x00\x00\x00\x00\x01", 25)));
    EXPECT_FALSE(meta.contains("tmpo"));
    // meta, version and flags, the 34-byte handler, ilst, the items, 2048 bytes of padding.
    EXPECT_EQ(meta.size(), 54 + 32 + 30 + 25 + 2048);
    EXPECT_EQ(tag.MetaDataSize(), meta.size());
}

// A named way of damaging a file, used by both damage tests. Patch receives the bytes to change
// and the clean file's path, so it can look up atom offsets there.
struct TDamage
{
    const char* Name;
    // Patches a copy of a sound file; the offsets are those of the clean file.
    std::function<void(QByteArray&, const QString&)> Patch;
};

// Overwrites the 4-byte big-endian size at AOffset, which is the first field of an atom header.
void PutSize(QByteArray& AData, qint64 AOffset, quint32 ASize)
{
    qToBigEndian(ASize, AData.data() + AOffset);
}

TEST_F(MP4FileTest, DamagedTreesLoadWithoutFaultAndAreNeverWritten)
{
    // faststart puts moov first, so every atom patched below lies before the media data.
    const QString clean = Tagged(MakeMP4(FFolder.path(), "clean.m4a", {"-c:a", "aac"}, {"-movflags", "+faststart"}));
    const QByteArray cleanBytes = TestSupport::ReadFile(clean);
    // Each patch breaks one rule of the atom tree: a size past its parent or the file, below the
    // 8-byte header, or zero; an entry count far above the stco's bytes; or a truncated file. The
    // stco patch at +12 skips size, type, version and flags to reach the count. indexOf finds the
    // ilst type, so +4 hits the size of its first item.
    const TDamage damages[] = {
        {"stbl larger than its parent", [](QByteArray& A, const QString& F) { PutSize(A, AtomOffset(F, "stbl"), 0x7FFFFFFF); }},
        {"trak of 64-bit size beyond the file",
         [](QByteArray& A, const QString& F) {
             // A size of 1 means a 64-bit size follows the type at +8. 0x10000000000 is 2^40
             // bytes, far beyond this file.
             const qint64 at = AtomOffset(F, "trak");
             PutSize(A, at, 1);
             qToBigEndian<quint64>(0x10000000000ull, A.data() + at + 8);
         }},
        {"mdia smaller than its header", [](QByteArray& A, const QString& F) { PutSize(A, AtomOffset(F, "mdia"), 3); }},
        {"stco counting more entries than it holds",
         [](QByteArray& A, const QString& F) { PutSize(A, AtomOffset(F, "stco") + 12, 0x40000000); }},
        {"ilst item larger than ilst", [](QByteArray& A, const QString&) { PutSize(A, A.indexOf("ilst") + 4, 0xFFFFFF00); }},
        {"movie cut short", [](QByteArray& A, const QString& F) { A.truncate(AtomOffset(F, "mdat") - 100); }},
        {"udta of size 0 inside moov", [](QByteArray& A, const QString& F) { PutSize(A, AtomOffset(F, "udta"), 0); }},
        {"mvhd of size 0 swallowing the tracks", [](QByteArray& A, const QString& F) { PutSize(A, AtomOffset(F, "mvhd"), 0); }},
    };
    for (const TDamage& damage : damages) {
        SCOPED_TRACE(damage.Name);
        // Each damage starts from the clean bytes, so damages never add up.
        QByteArray bytes = cleanBytes;
        damage.Patch(bytes, clean);
        const QString name = Path("damaged.m4a");
        ASSERT_TRUE(TestSupport::WriteFile(name, bytes));
        TOSKAudioFile file;
        // Loading must succeed, and reading the title and the pictures must not crash on whatever
        // was loaded.
        EXPECT_TRUE(file.LoadFromFile(name));
        (void)file.Title();
        (void)file.M4AIterator()->APICCount();
        // A second facade with only a title set is saved as an ID3v2 cache file, which is the
        // source for writing the M4A tag.
        TOSKAudioFile hub;
        hub.Hub().SetTitle("New");
        hub.SaveID3v2CacheAsFile(Path("hub.ID32"), true);
        // A write may refuse by throwing EOSKTagLibraryError, which is caught here. In both
        // outcomes the file must stay unchanged.
        try {
            file.WriteM4ATagToFileFromID3v2Tag(name, Path("hub.ID32"), false);
        } catch (const EOSKTagLibraryError&) {
        }
        // This call sits outside the try, so any exception from removing the tag fails the test.
        file.RemoveM4ATagFromFile(name);
        EXPECT_EQ(TestSupport::ReadFile(name), bytes) << "a damaged file was changed";
    }
}

// A damaged movie whose item list is whole keeps its tag, as another reader reads it: a file cut
// short inside the padding after the items (ffprobe and mutagen), a track atom counted 4 bytes
// short (mutagen) or reaching past the file (ffprobe), which hides the user data from the atom
// tree. The damaged file is never written.
TEST_F(MP4FileTest, AnIntactItemListInADamagedMovieIsRead)
{
    // The default MakeMP4 layout puts moov after mdat, as the assertion below checks, so chopping
    // bytes from the end cuts inside the movie atom.
    const QString clean = Tagged(MakeMP4(FFolder.path(), "intact.m4a"));
    const QByteArray cleanBytes = TestSupport::ReadFile(clean);
    ASSERT_LT(AtomOffset(clean, "mdat"), AtomOffset(clean, "moov")) << "the movie atom must come last";
    const qint64 track = AtomOffset(clean, "trak");
    // The clean size of the first trak, read before any patch, from which the "4 bytes short" case
    // subtracts.
    const quint32 trackSize = qFromBigEndian<quint32>(cleanBytes.constData() + track);
    struct TCase
    {
        TDamage Damage;
        bool ReadByFfprobe;
    };
    // ReadByFfprobe picks the outside reader that must still find the tag: ffprobe for the cut
    // files and the oversized trak, mutagen for the shortened trak.
    const TCase cases[] = {
        {{"cut short by 1 byte", [](QByteArray& A, const QString&) { A.chop(1); }}, true},
        {{"cut short by 100 bytes", [](QByteArray& A, const QString&) { A.chop(100); }}, true},
        {{"cut short by 200 bytes", [](QByteArray& A, const QString&) { A.chop(200); }}, true},
        {{"trak 4 bytes short", [&](QByteArray& A, const QString&) { PutSize(A, track, trackSize - 4); }}, false},
        {{"trak beyond the file", [&](QByteArray& A, const QString&) { PutSize(A, track, 0x7FFFFFF0); }}, true},
    };
    TOSKAudioFile hub;
    hub.Hub().SetTitle("New");
    hub.SaveID3v2CacheAsFile(Path("hub.ID32"), true);
    const QString title = QString::fromUtf8("Tïtle ☃");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Damage.Name);
        QByteArray bytes = cleanBytes;
        c.Damage.Patch(bytes, clean);
        const QString name = Path("damaged.m4a");
        ASSERT_TRUE(TestSupport::WriteFile(name, bytes));
        // Another reader must find the title first, so the case is shown to hold a readable item
        // list before this loader is judged.
        if (c.ReadByFfprobe) {
            const auto probe = TestSupport::Run("ffprobe", {"-v", "quiet", "-show_entries", "format_tags=title",
                                                            "-of", "default=nw=1:nk=1", name});
            EXPECT_EQ(QString::fromUtf8(probe.StandardOutput).trimmed(), title);
        } else {
            EXPECT_TRUE(MutagenItems(name).contains("\u00a9nam=" + title));
        }
        TOSKAudioFile file;
        ASSERT_TRUE(file.LoadFromFile(name));
        ExpectRichTag(file, FJPEG, FPNG);
        // A write may throw or decline without throwing; in both cases the bytes must stay as they
        // were.
        try {
            file.WriteM4ATagToFileFromID3v2Tag(name, Path("hub.ID32"), false);
        } catch (const EOSKTagLibraryError&) {
        }
        EXPECT_EQ(TestSupport::ReadFile(name), bytes) << "a damaged file was changed";
    }
}

// Random damage anywhere in the movie atom: every variant loads without fault under the
// sanitizers, and a write either refuses or leaves a file that loads again.
TEST_F(MP4FileTest, RandomlyDamagedMoviesLoadWithoutFault)
{
    const QString clean = Tagged(MakeMP4(FFolder.path(), "fuzz.m4a", {"-c:a", "aac"}, {"-movflags", "+faststart"}));
    const QByteArray cleanBytes = TestSupport::ReadFile(clean);
    // Offsets taken in the clean file. With faststart, the bytes from movie up to media cover the
    // movie atom and anything between it and the media data.
    const qint64 movie = AtomOffset(clean, "moov");
    const qint64 media = AtomOffset(clean, "mdat");
    ASSERT_LT(movie, media);
    TOSKAudioFile hub;
    hub.Hub().SetTitle("Fuzzed");
    hub.SaveID3v2CacheAsFile(Path("hub.ID32"), true);
    // A fixed seed and a linear congruential step damage the same bytes on every run, so a failing
    // round can be repeated.
    quint32 seed = 19;
    auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u; };
    const QString name = Path("fuzzed.m4a");
    for (int round = 0; round < 150; ++round) {
        QByteArray bytes = cleanBytes;
        // Round r changes 1 + r % 4 bytes, so between 1 and 4.
        for (int change = 0; change < 1 + round % 4; ++change) {
            const qint64 at = movie + next() % (media - movie);
            // r % 3 picks the value written: 0 for rounds 0, 3, ..., 0xFF for rounds 1, 4, ...,
            // and a random byte otherwise. For example, round 5 sets 2 random bytes.
            bytes[at] = static_cast<char>(round % 3 == 0 ? 0 : (round % 3 == 1 ? 0xFF : next() & 0xFF));
        }
        ASSERT_TRUE(TestSupport::WriteFile(name, bytes));
        TOSKAudioFile file;
        EXPECT_TRUE(file.LoadFromFile(name));
        (void)file.NonEmptyCanonicalProperties();
        // A write that succeeds must leave a file that loads again with the new title. A write
        // that throws must leave the bytes as they were.
        try {
            file.WriteM4ATagToFileFromID3v2Tag(name, Path("hub.ID32"), false);
            TOSKAudioFile again;
            EXPECT_TRUE(again.LoadFromFile(name));
            EXPECT_EQ(again.Title(), "Fuzzed") << "round " << round;
        } catch (const EOSKTagLibraryError&) {
            EXPECT_EQ(TestSupport::ReadFile(name), bytes) << "round " << round;
        }
    }
}

// Atoms nested deeper than any real file, and a file that is no MP4 at all, load as nothing.
TEST_F(MP4FileTest, NestingWithoutEndAndForeignBytesLoadAsNoMovie)
{
    // A 16-byte mdat wrapped in 40 levels of udta, then placed in a moov after an ftyp of brand
    // "M4A ".
    QByteArray nested = M4AAtomBytes("mdat", QByteArray(16, 'x'));
    for (int depth = 0; depth < 40; ++depth)
        nested = M4AAtomBytes("udta", nested);
    const QByteArray deep = M4AAtomBytes("ftyp", "M4A \0\0\0\0") + M4AAtomBytes("moov", nested);
    ASSERT_TRUE(TestSupport::WriteFile(Path("deep.m4a"), deep));
    TOSKAudioFile file;
    // Loading succeeds but marks the movie as damaged and finds no tag.
    EXPECT_TRUE(file.LoadFromFile(Path("deep.m4a")));
    EXPECT_TRUE(file.M4AFile().IsDamaged());
    EXPECT_FALSE(file.M4ATag().Exists());

    // 5000 bytes of 0xFF that hold no atom tree.
    ASSERT_TRUE(TestSupport::WriteFile(Path("foreign.m4a"), QByteArray(5000, '\xFF')));
    EXPECT_TRUE(file.LoadFromFile(Path("foreign.m4a")));
    EXPECT_FALSE(file.GetTags().M4A);
    // No movie was found: the properties come from the reader of unknown files.
    EXPECT_FALSE(file.M4AFile().Exists());
    // "DB" is the file type that the reader of unknown files reports.
    EXPECT_EQ(file.ActiveFileClass()->FileType(), "DB");
    // Writing into a file with no movie must throw and leave every byte as it was.
    EXPECT_THROW(file.WriteM4ATagToFileFromID3v2Tag(Path("foreign.m4a"), QString(), false), EOSKTagLibraryError);
    EXPECT_EQ(TestSupport::ReadFile(Path("foreign.m4a")), QByteArray(5000, '\xFF'));
}

} // namespace
