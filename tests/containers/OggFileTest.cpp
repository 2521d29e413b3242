// Ogg Vorbis files: the stream properties and the comment header as the facade loads them, the
// two roads of the comment header write, the removal, and damaged files. Files come from oggenc,
// ffmpeg and mutagen; mutagen, ogginfo and ffmpeg read what we write.

#include "OggFixtures.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/ogg/OSKAudioFileOGGVorbisFileUnit.h"
#include "taglib/containers/ogg/OggCommentEditorUnit.h"
#include "taglib/containers/ogg/OggCommentPacketUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

using namespace OggFixtures;

namespace {

using TRoad = TOSKAudioFileOGGVorbisFile::TWriteRoad;

// Each test works in its own temporary folder; FPicture is one random buffer per test, the
// reference for every picture MD5.
class OggFileTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    // oggenc's file retagged by mutagen with a 200 KiB picture and a 70,000-character comment:
    // its comment packet runs over several pages.
    QString MultiPageFile(const QString& AName)
    {
        const QString ogg = OggEnc(FFolder.path(), AName, {"TITLE=Plain"});
        TestSupport::WriteFile(Path("picture.png"), FPicture);
        MutagenRetag(ogg, Path("picture.png"), 70000);
        return ogg;
    }

    // Reads only the Vorbis stream from offset 0, without the facade, so a test can compare the
    // comment packet's offset and bytes before and after a write.
    static TOSKAudioFileOGGVorbisFile Layout(const QString& AFile)
    {
        QFile file(AFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        TOSKAudioFileOGGVorbisFile layout;
        layout.LoadFromStream(&file, AFile, 0);
        return layout;
    }

    QTemporaryDir FFolder;
    const QByteArray FPicture = RandomBytes(200 * 1024);
};

TEST_F(OggFileTest, LoadsWhatMutagenReads)
{
    struct TCase
    {
        const char* Name;
        QString File;
        bool CommentOnOnePage;
    };
    // The third value is what CommentPacketOnOnePage must give: oggenc and ffmpeg keep the
    // comments on one page, the retagged file spreads them over several.
    const QList<TCase> cases = {
        {"oggenc", OggEnc(FFolder.path(), "oggenc.ogg", {"TITLE=Enc Title", "ARTIST=Enc Artist", "ALBUM=Enc Album"}, 3.5),
         true},
        {"ffmpeg", Ffmpeg(FFolder.path(), "ffmpeg.ogg", {"title=FF Title", "artist=FF Artist", "album=FF Album"}), true},
        {"mutagen", MultiPageFile("mutagen.ogg"), false},
    };
    for (const TCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        const QJsonObject mutagen = MutagenOgg(entry.File);
        TOSKAudioFile file;
        ASSERT_TRUE(file.LoadFromFile(entry.File));
        EXPECT_EQ(file.ActiveFileType(), aftOGG);
        const TOSKAudioFileOGGVorbisFile& ogg = file.OGGFile();
        ASSERT_TRUE(ogg.Exists());
        EXPECT_EQ(file.ActiveFileClass(), &ogg);
        EXPECT_EQ(ogg.FileType(), "OGG");
        EXPECT_EQ(ogg.SampleRate(), static_cast<uint32_t>(mutagen["rate"].toInt()));
        EXPECT_EQ(ogg.Channels(), mutagen["channels"].toInt());
        // mutagen gives seconds and bit/s as doubles; the reader gives whole seconds and kbit/s,
        // so both are rounded to nearest.
        EXPECT_EQ(ogg.Duration(), static_cast<uint32_t>(std::nearbyint(mutagen["length"].toDouble())));
        EXPECT_EQ(ogg.Bitrate(), static_cast<uint32_t>(std::nearbyint(mutagen["bitrate"].toDouble() / 1000)));
        // The reader's profile name is the stream's vendor string.
        EXPECT_EQ(ogg.ProfileName(), mutagen["vendor"].toString());
        EXPECT_EQ(ogg.CommentPacketOnOnePage(), entry.CommentOnOnePage);
        EXPECT_TRUE(file.GetTags().VorbisComments);

        const QStringList comments = Strings(mutagen["comments"]);
        // The first value of a field as mutagen lists it, or an empty string when the field is
        // absent, so a missing TITLE must come out empty too.
        auto first = [&comments](const QString& AName) {
            for (const QString& comment : comments)
                if (comment.startsWith(AName + "="))
                    return comment.mid(AName.size() + 1);
            return QString();
        };
        EXPECT_EQ(file.Title(), first("TITLE"));
        EXPECT_EQ(file.Album(), first("ALBUM"));
        // The retagged file has more than one ARTIST (the editor test reads a second), so only the
        // start of the facade's artist is compared.
        EXPECT_TRUE(file.Artist().startsWith(first("ARTIST"))) << file.Artist().toStdString();
        EXPECT_EQ(file.Comment(), first("COMMENT").trimmed());

        const QJsonArray pictures = mutagen["pictures"].toArray();
        TVorbisCommentTagIterator* iterator = file.VorbisCommentIterator();
        // Pictures are compared in order: the reader must keep mutagen's order as well as data,
        // type and description.
        ASSERT_EQ(iterator->APICCount(), pictures.size());
        for (int index = 0; index < iterator->APICCount(); ++index) {
            EXPECT_EQ(Md5(iterator->APICFrame(index)->PictureData()), pictures[index]["md5"].toString());
            EXPECT_EQ(static_cast<int>(iterator->APICFrame(index)->PictureType()), pictures[index]["type"].toInt());
            EXPECT_EQ(iterator->APICFrame(index)->Description(), pictures[index]["desc"].toString());
        }
    }
}

TEST_F(OggFileTest, LegacyCoverArtAndALeadingID3v2TagAreRead)
{
    const QString ogg = OggEnc(FFolder.path(), "legacy.ogg", {"TITLE=Legacy"});
    const QByteArray image = RandomBytes(3000);
    const QString imageFile = Path("image.jpg");
    TestSupport::WriteFile(imageFile, image);
    // The picture is stored the legacy way, as base64 in COVERART with its type in COVERARTMIME.
    const auto result = TestSupport::RunPython("import sys, base64\nfrom mutagen.oggvorbis import OggVorbis\n"
                                               "f = OggVorbis(sys.argv[1])\n"
                                               "f['COVERART'] = base64.b64encode(open(sys.argv[2], 'rb').read()).decode()\n"
                                               "f['COVERARTMIME'] = 'image/jpeg'\nf.save()\n",
                                               {ogg, imageFile});
    ASSERT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    const QString prefixed = Path("prefixed.ogg");
    // A 20-byte prefix: a 10-byte ID3v2 header and ten zero bytes.
    QByteArray id3v2("ID3\x04\x00\x00\x00\x00\x00\x0A", 10);
    id3v2.append(QByteArray(10, '\0'));
    TestSupport::WriteFile(prefixed, id3v2 + TestSupport::ReadFile(ogg));

    // The plain file and the prefixed copy must give the same title and the same single picture.
    for (const QString& name : {ogg, prefixed}) {
        SCOPED_TRACE(name.toStdString());
        TOSKAudioFile file;
        ASSERT_TRUE(file.LoadFromFile(name));
        EXPECT_EQ(file.Title(), "Legacy");
        ASSERT_EQ(file.VorbisCommentIterator()->APICCount(), 1);
        const TFLACPicture* picture = file.VorbisCommentIterator()->APICFrame(0);
        EXPECT_EQ(picture->PictureData(), image);
        EXPECT_EQ(picture->MIME(), "image/jpeg");
        // The picture is a picture, not also a comment that a conversion would carry as text.
        EXPECT_TRUE(file.VorbisCommentTag().GetContentByKey("COVERART").isEmpty());
    }
    // Both roads of the write keep what stands before the first page.
    for (const auto& [comment, road] : {std::pair{QString("short"), TRoad::CommentPage},
                                        std::pair{QString(80000, 'w'), TRoad::HeadersRepaged}}) {
        TOSKAudioFileVorbisCommentTag tag;
        tag.SetContentByKey("TITLE", "Behind a tag");
        tag.SetContentByKey("COMMENT", comment);
        // The short comment fits the existing page; 80000 characters cannot, so the headers are
        // repaged.
        EXPECT_EQ(TOSKAudioFileOGGVorbisFile::SaveTag(prefixed, tag, true), road);
        // The prefix must survive byte for byte on both roads.
        EXPECT_TRUE(TestSupport::ReadFile(prefixed).startsWith(id3v2));
        TOSKAudioFile reloaded;
        reloaded.LoadFromFile(prefixed);
        EXPECT_EQ(reloaded.Title(), "Behind a tag");
        EXPECT_EQ(reloaded.Comment(), comment);
    }
}

// Each write: the audio decodes as before, ogginfo finds nothing wrong, mutagen reads what was
// written, and the road is the one the layout allows.
TEST_F(OggFileTest, WritesKeepTheAudioAndTakeTheRightRoad)
{
    const QString big = Path("big.png");
    TestSupport::WriteFile(big, FPicture);
    // Each case names its file, the new COMMENT, whether a picture is added, and the road SaveTag
    // must report.
    struct TCase
    {
        const char* Name;
        QString File;
        QString Comment; // the new COMMENT; its length sets the packet's size
        bool WithPicture;
        TRoad Road;
    };
    // A comment packet of 255 * k bytes ends with a lacing value 0.
    auto exactComment = [] {
        TOSKAudioFileVorbisCommentTag probe;
        probe.SetContentByKey("TITLE", "New Title");
        probe.SetContentByKey("ARTIST", "New Artist");
        probe.SetContentByKey("COMMENT", "x");
        // Size of the packet with a one-character COMMENT, used to size the comment that brings
        // the packet to a multiple of 255.
        const qsizetype size = TOggCommentPacket::Build(probe).size();
        // Each further 'x' adds one byte. With a base size of 100 the comment has 1 + 155 + 255 =
        // 411 characters and the packet 100 - 1 + 411 = 510 = 2 * 255 bytes.
        return QString(1 + (255 - size % 255) % 255 + 255, 'x');
    };
    const QList<TCase> cases = {
        {"small on its page", OggEnc(FFolder.path(), "small.ogg", {"TITLE=Old", "ARTIST=Old"}), "short", false,
         TRoad::CommentPage},
        {"255 * k bytes", OggEnc(FFolder.path(), "exact.ogg", {"TITLE=Old"}), exactComment(), false, TRoad::CommentPage},
        {"grows past one page", OggEnc(FFolder.path(), "grows.ogg", {"TITLE=Old"}), "grown", true,
         TRoad::HeadersRepaged},
        {"several pages shrink to one", MultiPageFile("shrinks.ogg"), "shrunk", false, TRoad::HeadersRepaged},
        {"several pages stay several", MultiPageFile("stays.ogg"), QString(70000, 'y'), true, TRoad::HeadersRepaged},
        {"ffmpeg", Ffmpeg(FFolder.path(), "ffmpeg.ogg", {"title=FF"}), "from ffmpeg", false, TRoad::CommentPage},
    };
    for (const TCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        // Taken before the write: the raw bytes for the tail check, the decoded audio's MD5 and
        // the old packet's place.
        const QByteArray before = TestSupport::ReadFile(entry.File);
        const QString pcm = DecodedMd5(entry.File);
        const TOSKAudioFileOGGVorbisFile old = Layout(entry.File);

        TOSKAudioFileVorbisCommentTag tag;
        tag.SetContentByKey("TITLE", "New Title");
        tag.SetContentByKey("ARTIST", "New Artist");
        tag.SetContentByKey("COMMENT", entry.Comment);
        if (entry.WithPicture) {
            TOSKAudioFile hub;
            // The picture is loaded into the facade's ID3v2 list and then moved into the Vorbis
            // tag as an APIC, the way a conversion would do it.
            hub.AddAPICItemToID3v2List(3, "Cover", big);
            tag.AddPictureFromAPIC(*hub.ID3v2Iterator()->APICItem(0));
        }
        EXPECT_EQ(TOSKAudioFileOGGVorbisFile::SaveTag(entry.File, tag, true), entry.Road);

        EXPECT_EQ(DecodedMd5(entry.File), pcm);
        EXPECT_EQ(OgginfoProblems(entry.File), QString());
        const QJsonObject mutagen = MutagenOgg(entry.File);
        // The tag replaces the whole list, so only these three comments may remain, in this order.
        EXPECT_EQ(Strings(mutagen["comments"]),
                  QStringList({"TITLE=New Title", "ARTIST=New Artist", "COMMENT=" + entry.Comment}));
        // The vendor is replaced by OggVendor, whatever the file had.
        EXPECT_EQ(mutagen["vendor"].toString(), TOSKAudioFileVorbisCommentTag::OggVendor);
        const QJsonArray pictures = mutagen["pictures"].toArray();
        ASSERT_EQ(pictures.size(), entry.WithPicture ? 1 : 0);
        if (entry.WithPicture) {
            EXPECT_EQ(pictures[0]["md5"].toString(), Md5(FPicture));
            EXPECT_EQ(pictures[0]["desc"].toString(), "Cover");
        }
        const TOSKAudioFileOGGVorbisFile now = Layout(entry.File);
        // exactComment gives the same string on every call, so this matches only the "255 * k
        // bytes" case.
        if (entry.Comment == exactComment())
            EXPECT_EQ(now.CommentPacket().size() % 255, 0);
        if (entry.Road == TRoad::CommentPage) {
            // Every byte after the comment page is the original's.
            const qint64 tail = before.size() - (old.VorbisCommentsOffset() - 7 + old.CommentPacket().size());
            const QByteArray after = TestSupport::ReadFile(entry.File);
            EXPECT_EQ(after.right(tail - 1), before.right(tail - 1));
        }
        // The write's "~" temporary must be gone after success.
        EXPECT_FALSE(QFileInfo::exists(entry.File + "~"));
    }
}

// Without a page of the stream near the file's end there is no last granule position: the
// duration comes from the nominal bit rate and the file's size instead.
TEST_F(OggFileTest, WithoutALastPageTheDurationComesFromTheNominalBitRate)
{
    const QString ogg = OggEnc(FFolder.path(), "trailing.ogg", {"TITLE=Trailing"});
    // 70000 zero bytes at the end keep the last page out of the reader's search near the file's
    // end.
    ASSERT_TRUE(TestSupport::WriteFile(ogg, TestSupport::ReadFile(ogg) + QByteArray(70000, '\0')));
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(ogg));
    const TOSKAudioFileOGGVorbisFile& stream = file.OGGFile();
    ASSERT_TRUE(stream.Exists());
    // No granule position was found, so the sample count stays 0.
    EXPECT_EQ(stream.Samples(), 0);
    // Bitrate is in kbit/s, so bytes / kbit/s / 125 gives seconds, and the channel factor cancels
    // for stereo. For 120000 bytes at 128 kbit/s and 2 channels: 120000 / 128 / 2 / 125 * 2 = 7.5
    // s.
    const double seconds = static_cast<double>(stream.FileSize()) / stream.Bitrate() / stream.Channels() / 125 * 2;
    EXPECT_EQ(stream.Duration(), static_cast<uint32_t>(std::nearbyint(seconds)));
    EXPECT_EQ(file.Title(), "Trailing");
}

// Only the Vorbis stream's headers change: the pages of another stream (multiplexed, or chained
// after it) stay as they were, whichever road the write takes.
TEST_F(OggFileTest, OtherStreamsOfTheFileAreCopied)
{
    const QString first = OggEnc(FFolder.path(), "first.ogg", {"TITLE=First"});
    const QString second = OggEnc(FFolder.path(), "second.ogg", {"TITLE=Second"}, 2.0);
    const QByteArray secondBytes = TestSupport::ReadFile(second);
    const QString chained = Path("chained.ogg");
    // Chained: the whole second file follows the first, as a second logical stream.
    TestSupport::WriteFile(chained, TestSupport::ReadFile(first) + secondBytes);
    const QString wavA = MakeWav(FFolder.path(), "a.wav"), wavB = MakeWav(FFolder.path(), "b.wav", 1.0, 1, 880);
    const QString multiplexed = Path("multiplexed.ogg");
    // Multiplexed: ffmpeg interleaves two Vorbis streams, each with its own title, in one file.
    RunOk("ffmpeg", {"-v", "error", "-y", "-i", wavA, "-i", wavB, "-map", "0", "-map", "1", "-c:a", "libvorbis",
                     "-metadata:s:a:0", "title=Stream A", "-metadata:s:a:1", "title=Stream B", "-f", "ogg", multiplexed});

    // Without a picture the comments stay small; with the 200 KiB picture they need several pages,
    // so both write roads run on both files.
    for (const bool withPicture : {false, true}) {
        for (const QString& file : {chained, multiplexed}) {
            SCOPED_TRACE((file + (withPicture ? " with picture" : "")).toStdString());
            const QString streams = QString::fromUtf8(
                TestSupport::Run("ffprobe", {"-v", "error", "-show_entries", "stream=index", "-of", "csv", file})
                    .StandardOutput);
            TOSKAudioFileVorbisCommentTag tag;
            tag.SetContentByKey("TITLE", withPicture ? "Pictured" : "Renamed");
            if (withPicture) {
                TOSKAudioFile hub;
                TestSupport::WriteFile(Path("p.png"), FPicture);
                hub.AddAPICItemToID3v2List(3, "Cover", Path("p.png"));
                tag.AddPictureFromAPIC(*hub.ID3v2Iterator()->APICItem(0));
            }
            TOSKAudioFileOGGVorbisFile::SaveTag(file, tag, true);
            EXPECT_EQ(OgginfoProblems(file), QString());
            TOSKAudioFile reloaded;
            reloaded.LoadFromFile(file);
            EXPECT_EQ(reloaded.Title(), withPicture ? "Pictured" : "Renamed");
            if (file == chained) {
                // In the chained file the second stream's bytes must be untouched at the end.
                EXPECT_TRUE(TestSupport::ReadFile(file).endsWith(secondBytes));
            } else {
                const auto probe = TestSupport::Run("ffprobe", {"-v", "error", "-show_entries", "stream_tags=title",
                                                                "-of", "csv", file});
                // In the multiplexed file the other stream's title must still be there.
                EXPECT_TRUE(QString::fromUtf8(probe.StandardOutput).contains("Stream B"))
                    << probe.StandardOutput.toStdString();
            }
        }
    }
}

TEST_F(OggFileTest, RemovalKeepsTheVendorAndNothingElse)
{
    const QString ogg = MultiPageFile("remove.ogg");
    const QString vendor = MutagenOgg(ogg)["vendor"].toString();
    const QString pcm = DecodedMd5(ogg);
    // A read-only file is rewritten all the same, as the user asked for it.
    QFile::setPermissions(ogg, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    TOSKAudioFile file;
    // Every tag kind is cleared here, and the vendor must survive that.
    file.ClearTags(ogg, true, true, true, true, true, true, true, true, false);

    const QJsonObject mutagen = MutagenOgg(ogg);
    EXPECT_EQ(mutagen["vendor"].toString(), vendor);
    EXPECT_TRUE(Strings(mutagen["comments"]).isEmpty());
    EXPECT_TRUE(mutagen["pictures"].toArray().isEmpty());
    EXPECT_EQ(DecodedMd5(ogg), pcm);
    EXPECT_EQ(OgginfoProblems(ogg), QString());
    // The permissions are set back after the rewrite; the read-only state is not left on the file.
    EXPECT_TRUE(QFileInfo(ogg).isWritable());
    // The comments are small now: the next write takes the comment page road.
    TOSKAudioFileVorbisCommentTag tag;
    tag.SetContentByKey("TITLE", "Again");
    // Small comments fit on one page again, so the cheaper road is taken.
    EXPECT_EQ(TOSKAudioFileOGGVorbisFile::SaveTag(ogg, tag, true), TRoad::CommentPage);
}

TEST_F(OggFileTest, RemovalThatKeepsReplayGainKeepsItsValues)
{
    const QString ogg = OggEnc(FFolder.path(), "gain.ogg",
                               {"TITLE=Gone", "ARTIST=Gone", "REPLAYGAIN_TRACK_GAIN=-6.20 dB", "MY_OWN_FIELD=mine"});
    TOSKAudioFile file;
    // Only the replay gain comment and the unknown field must be left.
    file.ClearTags(ogg, false, false, false, false, true, false, false, false, true);
    const QStringList comments = Strings(MutagenOgg(ogg)["comments"]);
    EXPECT_EQ(comments, QStringList({"REPLAYGAIN_TRACK_GAIN=-6.20 dB", "MY_OWN_FIELD=mine"}));
    EXPECT_EQ(OgginfoProblems(ogg), QString());
}

// Files that are not Ogg Vorbis, cut short or damaged load without fault and are never written.
TEST_F(OggFileTest, DamagedAndForeignFilesAreReadSafelyAndNeverWritten)
{
    const QString multiPage = MultiPageFile("damaged-source.ogg");
    const QByteArray whole = TestSupport::ReadFile(multiPage);
    const QByteArray small = TestSupport::ReadFile(OggEnc(FFolder.path(), "small-source.ogg", {"TITLE=Small"}));
    QList<QPair<QString, QByteArray>> files = {
        {"opus", TestSupport::ReadFile(Ffmpeg(FFolder.path(), "opus.ogg", {"title=Opus"}, {"-c:a", "libopus"}))},
        {"flac", TestSupport::ReadFile(Ffmpeg(FFolder.path(), "flac.ogg", {"title=FLAC"}, {"-c:a", "flac"}))},
        {"empty", QByteArray()},
        {"not ogg", RandomBytes(5000)},
    };
    // Cuts fall inside the first page header, just past it, in the first pages, inside the
    // multi-page comment and in the audio.
    for (const qsizetype length : {4, 27, 40, 58, 100, 4000, 100000, 250000})
        files.append({QString("cut at %1").arg(length), whole.left(length)});
    files.append({"cut in the audio", small.left(small.size() - 100)});
    // Each copy has one byte inverted, from the first page header up into the audio.
    for (const qsizetype position : {5, 26, 60, 80, 4100, 150000}) {
        QByteArray flipped = whole;
        flipped[position] = static_cast<char>(~flipped[position]);
        files.append({QString("byte %1 flipped").arg(position), flipped});
    }
    QByteArray junk = small;
    // Text pushed between two pages breaks the page sequence without cutting the file.
    junk.insert(small.size() / 2, "junk between pages");
    files.append({"junk between pages", junk});

    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = Path("damaged.ogg");
        ASSERT_TRUE(TestSupport::WriteFile(path, bytes));
        TOSKAudioFile file;
        // Loading must succeed for every case; reading the title and duration afterwards must not
        // fault.
        ASSERT_TRUE(file.LoadFromFile(path));
        (void)file.Title();
        (void)file.ActiveFileClass()->Duration();
        TOSKAudioFileVorbisCommentTag tag;
        tag.SetContentByKey("TITLE", "Must not be written");
        // SaveTag must throw for every case, leave the bytes as they were and leave no "~"
        // temporary.
        EXPECT_THROW(TOSKAudioFileOGGVorbisFile::SaveTag(path, tag, true), EOSKTagLibraryError);
        EXPECT_EQ(TestSupport::ReadFile(path), bytes);
        EXPECT_FALSE(QFileInfo::exists(path + "~"));
        // Opus and FLAC in Ogg are valid Ogg files but not Vorbis, so the Vorbis reader must not
        // claim them.
        if (name == "opus" || name == "flac")
            EXPECT_FALSE(file.OGGFile().Exists());
    }
}

TEST_F(OggFileTest, AWriteThatCannotFinishLeavesTheOriginal)
{
    // The temporary file cannot be made: a folder has its name.
    const QString ogg = OggEnc(FFolder.path(), "locked.ogg", {"TITLE=Kept"});
    // A folder named as the write's "~" temporary makes creating it fail.
    ASSERT_TRUE(QDir(FFolder.path()).mkdir("locked.ogg~"));
    const QByteArray before = TestSupport::ReadFile(ogg);
    // A small comment and a 100000-character one, so the failure is checked on both roads.
    for (const QString& comment : {QString("small"), QString(100000, 'z')}) {
        TOSKAudioFileVorbisCommentTag tag;
        tag.SetContentByKey("COMMENT", comment);
        EXPECT_THROW(TOSKAudioFileOGGVorbisFile::SaveTag(ogg, tag, true), EOSKTagLibraryError);
        EXPECT_EQ(TestSupport::ReadFile(ogg), before);
    }
}

// The comment editor as the vcedit interface is used: open with read and write callbacks, the
// comment list as libvorbis holds it, changed with libvorbis' own calls, and the stream written.
TEST_F(OggFileTest, TheCommentEditorReadsAndWritesTheListAsLibvorbisHoldsIt)
{
    const QString ogg = MultiPageFile("editor.ogg");
    const QString pcm = DecodedMd5(ogg);
    QFile input(ogg);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    // Behaves like fread: returns whole items read, 0 on error or end; a partial last item is not
    // counted.
    auto read = [](void* ABuffer, size_t ASize, size_t ACount, void* AHandle) -> size_t {
        const qint64 got = static_cast<QIODevice*>(AHandle)->read(static_cast<char*>(ABuffer), ASize * ACount);
        return got <= 0 ? 0 : static_cast<size_t>(got) / ASize;
    };
    // Behaves like fwrite: returns whole items written, 0 on failure.
    auto write = [](const void* ABuffer, size_t ASize, size_t ACount, void* AHandle) -> size_t {
        const qint64 put = static_cast<QIODevice*>(AHandle)->write(static_cast<const char*>(ABuffer), ASize * ACount);
        return put <= 0 ? 0 : static_cast<size_t>(put) / ASize;
    };
    TOggCommentEditor editor;
    ASSERT_TRUE(editor.OpenCallbacks(&input, read, write)) << editor.LastError().constData();
    vorbis_comment* comments = editor.Comments();
    // The test expects the retagged file to hold these values as libvorbis queries them by name
    // and index.
    EXPECT_STREQ(vorbis_comment_query(comments, "TITLE", 0), "Mutagen Title");
    EXPECT_STREQ(vorbis_comment_query(comments, "ARTIST", 1), "Two");
    EXPECT_EQ(vorbis_comment_query_count(comments, "METADATA_BLOCK_PICTURE"), 1);

    // vorbis_comment_add_tag adds a second TITLE rather than replacing one; both must be in the
    // output.
    vorbis_comment_add_tag(comments, "TITLE", "Added by the editor");
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    // The edited stream goes into an in-memory buffer and is written to a file only after Write
    // succeeds.
    ASSERT_TRUE(editor.Write(&output)) << editor.LastError().constData();
    input.close();
    ASSERT_TRUE(TestSupport::WriteFile(Path("edited.ogg"), output.data()));

    EXPECT_EQ(OgginfoProblems(Path("edited.ogg")), QString());
    EXPECT_EQ(DecodedMd5(Path("edited.ogg")), pcm);
    const QJsonObject mutagen = MutagenOgg(Path("edited.ogg"));
    EXPECT_TRUE(Strings(mutagen["comments"]).contains("TITLE=Added by the editor"));
    EXPECT_TRUE(Strings(mutagen["comments"]).contains("TITLE=Mutagen Title"));
    ASSERT_EQ(mutagen["pictures"].toArray().size(), 1);
    // The 200 KiB picture must pass through the editor unchanged.
    EXPECT_EQ(mutagen["pictures"][0]["md5"].toString(), Md5(FPicture));
}

} // namespace
