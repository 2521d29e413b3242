// FLAC files that flac and metaflac make, loaded and rewritten; mutagen and flac check the result.

#include "FLACFixtures.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"
#include "taglib/containers/flac/OSKAudioFileFLACFileUnit.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <cmath>
#include <tuple>

using namespace FLACFixtures;

namespace {

// Each test gets its own temporary folder in FFolder, removed with the fixture; Path names files
// inside it and RichFLAC builds its test file there, so tests that reuse a name such as
// "rich.flac" never share a file.
class FLACFileTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    // A file with every kind of block: comments (a name twice, UTF-8), two pictures, padding, a
    // seek table, a cue sheet and an application block.
    QString RichFLAC(const QString& AName)
    {
        // The tags give the tests their cases: ARTIST twice for joined values, a UTF-8 TITLE,
        // TRACKNUMBER as "3/12" for current and total track, a replay-gain value with its unit, a
        // field the loader has no name for, and RATING for the derived K2_RATING.
        const QString flac = MakeFLAC(FFolder.path(), AName,
                                      {"--tag=ARTIST=First Artist", "--tag=ARTIST=Second Artist",
                                       QString::fromUtf8("--tag=TITLE=Tïtle ☃"), "--tag=TRACKNUMBER=3/12",
                                       "--tag=REPLAYGAIN_TRACK_GAIN=-6.20 dB", "--tag=MY_OWN_FIELD=kept",
                                       "--tag=RATING=4"});
        // The 16x8 ARGB32 image matches the "16x8x32/0" that the next line declares for it, so the
        // stored width, height and depth agree with the data.
        const QString png = MakePNG(Path("cover.png"), 16, 8, QImage::Format_ARGB32);
        const QString jpeg = MakeJPEG(Path("back.jpg"), 10, 6);
        // metaflac takes TYPE|MIME|DESCRIPTION|WIDTHxHEIGHTxDEPTH/COLORS|FILE; type 3 is the front
        // cover.
        RunOk("metaflac", {"--import-picture-from=3|image/png|Front cover|16x8x32/0|" + png, flac});
        // MIME, description and dimensions are left empty, so metaflac works them out from the
        // JPEG; this picture therefore has an empty description.
        RunOk("metaflac", {"--import-picture-from=4||||" + jpeg, flac});
        // A one-track cue sheet is enough for metaflac to accept and store a cue sheet block.
        TestSupport::WriteFile(Path("cue.cue"), "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
        RunOk("metaflac", {"--import-cuesheet-from=" + Path("cue.cue"), flac});
        // Padding is added last, so HasPadding holds when the loader sees the file.
        RunOk("metaflac", {"--add-padding=100", flac});
        return flac;
    }

    // Created when the fixture is constructed; every file a test makes lives here.
    QTemporaryDir FFolder;
};

// Mutagen's entries with the same name joined by ";", names upper-cased, in first-seen order.
QStringList JoinedLikeTheLoader(const QStringList& AEntries)
{
    // names and values run in parallel: values[i] holds every value of names[i], so the first-seen
    // order of names is kept.
    QStringList names, values;
    for (const QString& entry : AEntries) {
        // section('=', 0, 0) is the text before the first '=', upper-cased, so "artist" and
        // "ARTIST" count as one name.
        const QString name = entry.section('=', 0, 0).toUpper();
        // section('=', 1) takes everything after the first '=', so a value that itself holds '='
        // stays whole.
        const QString value = entry.section('=', 1);
        const qsizetype index = names.indexOf(name);
        if (index >= 0) {
            // For example ["artist=A", "ARTIST=B", "TITLE=t"] gives ["ARTIST=A\0B", "TITLE=t"],
            // with a NUL character between A and B.
            values[index] += QChar(0) + value; // several entries of a name stay apart
        } else {
            names << name;
            values << value;
        }
    }
    QStringList joined;
    for (qsizetype index = 0; index < names.size(); ++index)
        joined << names[index] + "=" + values[index];
    return joined;
}

// Lists the loaded comment fields as "KEY=content" in the order VorbisFields returns them, for
// comparing with mutagen's list.
QStringList LoadedEntries(const TOSKAudioFile& AFile)
{
    QStringList entries;
    for (const TOSKVorbisCommentField* field : AFile.VorbisCommentTag().VorbisFields())
        entries << field->KeyText() + "=" + field->Content();
    return entries;
}

TEST_F(FLACFileTest, LoadsWhatMutagenReads)
{
    const QString flac = RichFLAC("rich.flac");
    const QJsonObject expected = MutagenFLAC(flac);
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(flac));
    const TOSKAudioFileFLACFile& properties = file.FLACFile();
    ASSERT_TRUE(properties.Exists());
    EXPECT_EQ(properties.SampleRate(), static_cast<uint32_t>(expected["rate"].toInt()));
    EXPECT_EQ(properties.Channels(), expected["channels"].toInt());
    EXPECT_EQ(properties.BitsPerSample(), static_cast<uint32_t>(expected["bits"].toInt()));
    EXPECT_EQ(properties.Samples(), expected["samples"].toInteger());
    // MakeFLAC makes one second of audio by default, so the whole-second duration is 1.
    EXPECT_EQ(properties.Duration(), 1u);
    // The audio's average: what follows the metadata (its pictures too) over the exact length.
    const double seconds = double(expected["samples"].toInteger()) / expected["rate"].toInt();
    const double audioBytes = double(QFileInfo(flac).size()) - properties.RawDataStart();
    // For example 44100 samples at 44100 Hz is 1 second; 80000 bytes after RawDataStart give 80000
    // * 8 / 1 / 1000 = 640, the expected bitrate.
    EXPECT_EQ(properties.Bitrate(), static_cast<uint32_t>(std::lround(audioBytes * 8 / seconds / 1000)));
    EXPECT_EQ(properties.ProfileName(), expected["vendor"].toString());
    EXPECT_TRUE(properties.HasPadding());
    EXPECT_TRUE(properties.HasUnknownBlocks()); // the seek table and the cue sheet
    EXPECT_EQ(properties.NumberOfUnknownBlocks(), 2);
    // The active file class is the FLAC properties object itself, compared by address.
    EXPECT_EQ(file.ActiveFileClass(), &properties);

    // RATING=4 gains its K2_RATING on loading; everything else is as mutagen reads it.
    QStringList entries = LoadedEntries(file);
    // takeLast also removes the added entry, so what remains can be set against mutagen's list.
    EXPECT_EQ(entries.takeLast(), "K2_RATING=204");
    EXPECT_EQ(entries, JoinedLikeTheLoader(Strings(expected["comments"])));
    EXPECT_TRUE(file.GetTags().VorbisComments);
    // The two ARTIST entries come back as one value joined by a NUL character, as
    // JoinedLikeTheLoader builds them.
    EXPECT_EQ(file.Artist(), QString("First Artist") + QChar(0) + "Second Artist");
    EXPECT_EQ(file.Title(), QString::fromUtf8("Tïtle ☃"));
    // "3/12" from TRACKNUMBER is split into the current track and the total.
    EXPECT_EQ(file.CurrentTrack(), 3);
    EXPECT_EQ(file.TotalTrack(), 12);
    EXPECT_EQ(file.Rating(), 204);
    EXPECT_DOUBLE_EQ(file.ReplayTrackGain(), -6.2);

    TVorbisCommentTagIterator* iterator = file.VorbisCommentIterator();
    const QJsonArray pictures = expected["pictures"].toArray();
    // Pictures are compared by index, so the loader must keep them in the file's order, as mutagen
    // does.
    ASSERT_EQ(iterator->APICCount(), pictures.size());
    for (int index = 0; index < iterator->APICCount(); ++index) {
        const TFLACPicture* picture = iterator->APICFrame(index);
        const QJsonObject theirs = pictures[index].toObject();
        EXPECT_EQ(static_cast<int>(picture->PictureType()), theirs["type"].toInt());
        EXPECT_EQ(QString::fromLatin1(picture->MIME()), theirs["mime"].toString());
        EXPECT_EQ(picture->Description(), theirs["desc"].toString());
        EXPECT_EQ(static_cast<int>(picture->Width()), theirs["width"].toInt());
        EXPECT_EQ(static_cast<int>(picture->Height()), theirs["height"].toInt());
        EXPECT_EQ(static_cast<int>(picture->ColorDepth()), theirs["depth"].toInt());
        // MutagenFLAC reports each picture's data as an MD5 hex digest, so the loaded bytes are
        // hashed the same way.
        EXPECT_EQ(Md5(picture->PictureData()), theirs["md5"].toString());
    }
}

// A device that counts the bytes read from it.
class CountingBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    // The total of the bytes handed out by readData; the test compares it with the comment block's
    // length.
    qint64 BytesRead = 0;

protected:
    qint64 readData(char* AData, qint64 AMaxSize) override
    {
        const qint64 count = QBuffer::readData(AData, AMaxSize);
        // readData returns -1 on error, which must not lower the count.
        BytesRead += std::max<qint64>(count, 0);
        return count;
    }
};

// The comment list is read from its block alone: a FLAC file is mostly audio, and reading on to
// the end of the file (or 16 MiB of it) for every listed file made adding folders slow.
TEST_F(FLACFileTest, TheCommentListIsReadFromItsBlockAlone)
{
    const QString flac = RichFLAC("rich.flac");
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(flac));
    const qint64 offset = file.FLACFile().VorbisCommentsOffset();
    const qint64 length = file.FLACFile().VorbisCommentsLength();
    ASSERT_GT(offset, 0);
    ASSERT_GT(length, 0);

    QByteArray bytes = TestSupport::ReadFile(flac);
    CountingBuffer device(&bytes);
    // Unbuffered keeps QIODevice from reading ahead into its own buffer, so every byte counted is
    // one the loader asked for.
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    TOSKAudioFileVorbisCommentTag tag;
    tag.LoadFromBlock(device, offset, length);
    EXPECT_LE(device.BytesRead, length);
    // The file holds more after the block's offset than the block itself, so reading on past the
    // block would break the previous expectation.
    EXPECT_LT(length, bytes.size() - offset);
    EXPECT_FALSE(tag.IsErrorFile());
    QStringList entries;
    for (const TOSKVorbisCommentField* field : tag.VorbisFields())
        entries << field->KeyText() + "=" + field->Content();
    // Reading the block alone must give the same fields as loading the whole file.
    EXPECT_EQ(entries, LoadedEntries(file));
}

TEST_F(FLACFileTest, SavingKeepsAudioAndOtherBlocksAndMutagenReadsTheNewTag)
{
    const QString flac = RichFLAC("save.flac");
    const QJsonObject before = MutagenFLAC(flac);
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(flac));
    const uint32_t audioStart = file.FLACFile().RawDataStart();
    // The bytes after the metadata, kept to check below that the rewrite copies the audio
    // unchanged.
    const QByteArray audio = TestSupport::ReadFile(flac).mid(audioStart);
    TOSKAudioFileVorbisCommentTag& tag = file.VorbisCommentTag();
    tag.SetContentByKey("TITLE", QString::fromUtf8("Nëw title"));
    tag.SetContentByKey("ALBUM", "New album");
    const TOSKAudioFileFLACFile& properties = file.FLACFile();
    TOSKAudioFileFLACFile::SaveTag(flac, &tag, false, properties.HasPadding(), properties.HasUnknownBlocks(),
                                   properties.RawDataStart(), properties.NumberOfUnknownBlocks(), true);

    EXPECT_TRUE(FlacTestPasses(flac));
    // SaveTag writes through a temporary file; none must be left once the save has finished.
    EXPECT_FALSE(QFileInfo::exists(TOSKAudioFileFLACFile::TemporaryName(flac)));
    const QByteArray written = TestSupport::ReadFile(flac);
    EXPECT_TRUE(written.endsWith(audio));
    const QJsonObject after = MutagenFLAC(flac);
    // The STREAMINFO audio MD5 must be unchanged, so STREAMINFO is carried over and not rebuilt
    // from the tag.
    EXPECT_EQ(after["md5"], before["md5"]);
    EXPECT_EQ(after["vendor"], before["vendor"]); // the file's own vendor stays
    const QStringList comments = Strings(after["comments"]);
    EXPECT_TRUE(comments.contains(QString::fromUtf8("TITLE=Nëw title")));
    EXPECT_TRUE(comments.contains("ALBUM=New album"));
    EXPECT_TRUE(comments.contains("ARTIST=First Artist"));
    EXPECT_TRUE(comments.contains("ARTIST=Second Artist"));
    EXPECT_TRUE(comments.contains("MY_OWN_FIELD=kept"));
    EXPECT_EQ(after["pictures"], before["pictures"]);
    // Comments, pictures, the new padding, then the seek table and the cue sheet; only the last
    // block is flagged.
    EXPECT_EQ(Numbers(after["blocks"]), QList<int>({0, 4, 6, 6, 1, 3, 5}));
    // RichFLAC added 100 bytes of padding; after the rewrite the one padding block mutagen finds
    // is 2040 bytes long.
    EXPECT_EQ(Numbers(after["padding"]), QList<int>({2040}));
    // BlocksOf stops at the first block flagged last, so a flag set too early would show here as a
    // shorter list.
    const QList<TBlock> blocks = BlocksOf(written);
    for (int index = 0; index < blocks.size(); ++index)
        EXPECT_EQ(blocks[index].Last, index + 1 == blocks.size()) << index;
}

TEST_F(FLACFileTest, BlockLayoutRules)
{
    // No padding, no pictures, no other blocks: the comments end the metadata.
    const QString plain = MakeFLAC(FFolder.path(), "plain.flac", {"--no-padding", "--no-seektable", "--tag=A=b"});
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(plain));
    EXPECT_FALSE(file.FLACFile().HasPadding());
    EXPECT_FALSE(file.FLACFile().HasUnknownBlocks());
    // Removing the tag leaves an empty comment block after STREAMINFO, not no comment block at
    // all.
    file.RemoveVorbisTagFromFile(plain, false);
    EXPECT_TRUE(FlacTestPasses(plain));
    EXPECT_EQ(Numbers(MutagenFLAC(plain)["blocks"]), QList<int>({0, 4}));
    EXPECT_TRUE(Strings(MutagenFLAC(plain)["comments"]).isEmpty());

    // Only STREAMINFO, flagged last: the rewrite clears its flag, since blocks now follow it.
    const QString bare = MakeFLAC(FFolder.path(), "bare.flac", {"--no-padding", "--no-seektable"});
    // --remove-all leaves only STREAMINFO; --dont-use-padding stops metaflac from putting the
    // freed space into a padding block.
    RunOk("metaflac", {"--remove-all", "--dont-use-padding", bare});
    ASSERT_TRUE(BlocksOf(TestSupport::ReadFile(bare)).first().Last);
    TOSKAudioFile hub;
    ASSERT_TRUE(hub.LoadFromFile(bare));
    // With no comment block in the file, its offset is -1.
    EXPECT_EQ(hub.FLACFile().VorbisCommentsOffset(), -1);
    TOSKAudioFileVorbisCommentTag tag;
    tag.SetContentByKey("TITLE", "t");
    TOSKID3v2AttachedPictureField apic(3, "cover");
    // The picture is given "image/jpg" and no dimensions; the expectations below want "image/jpeg"
    // and the JPEG's own 12x8 size and depth 24 in the saved file.
    apic.SetMIMEType("image/jpg");
    apic.SetData(TestSupport::ReadFile(MakeJPEG(Path("c.jpg"), 12, 8)));
    tag.AddPictureFromAPIC(apic);
    // No padding, no other blocks and a block count of 0 describe the bare file, which has
    // STREAMINFO alone.
    TOSKAudioFileFLACFile::SaveTag(bare, &tag, false, false, false, hub.FLACFile().RawDataStart(), 0, true);
    EXPECT_TRUE(FlacTestPasses(bare));
    const QJsonObject after = MutagenFLAC(bare);
    // A picture brings a padding block.
    EXPECT_EQ(Numbers(after["blocks"]), QList<int>({0, 4, 6, 1}));
    EXPECT_EQ(Numbers(after["padding"]), QList<int>({2040}));
    const QJsonObject picture = after["pictures"].toArray().first().toObject();
    EXPECT_EQ(picture["mime"].toString(), "image/jpeg");
    EXPECT_EQ(picture["width"].toInt(), 12);
    EXPECT_EQ(picture["height"].toInt(), 8);
    EXPECT_EQ(picture["depth"].toInt(), 24);
}

TEST_F(FLACFileTest, TagsAroundTheStreamAreFoundAndNotWrittenBack)
{
    const QString flac = MakeFLAC(FFolder.path(), "inner.flac", {"--tag=TITLE=Inner"});
    const QString id3 = Path("tag.id3");
    // mutagen's ID3.save on a new file writes only the ID3v2 tag, a TIT2 frame of "Front" in UTF-8
    // (encoding 3).
    const auto made = TestSupport::RunPython("import sys\nfrom mutagen.id3 import ID3, TIT2\n"
                                             "t = ID3(); t.add(TIT2(encoding=3, text='Front'))\nt.save(sys.argv[1])\n",
                                             {id3});
    ASSERT_EQ(made.ExitCode, 0) << made.StandardError.toStdString();
    // An ID3v1 tag: "TAG", a 30-byte title, 94 zero bytes for artist, album, year and comment, and
    // one genre byte, 3 + 30 + 94 + 1 = 128 bytes.
    QByteArray id3v1 = "TAG" + QByteArray("Tail title").leftJustified(30, '\0') + QByteArray(94, '\0') + "\xff";
    ASSERT_EQ(id3v1.size(), 128);
    const QString wrapped = Path("wrapped.flac");
    // The FLAC stream is wrapped in ID3v2 before it and ID3v1 after it; the loader must look past
    // both to find "fLaC".
    TestSupport::WriteFile(wrapped, TestSupport::ReadFile(id3) + TestSupport::ReadFile(flac) + id3v1);

    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(wrapped));
    EXPECT_TRUE(file.FLACFile().Exists());
    EXPECT_TRUE(file.GetTags().ID3v2);
    EXPECT_TRUE(file.GetTags().ID3v1);
    // The ID3v2 size is the whole tag.id3 file, header included.
    EXPECT_EQ(file.ID3v2Size(), TestSupport::ReadFile(id3).size());
    // The Vorbis comment's "Inner" is the title, not "Front" from ID3v2 nor "Tail title" from
    // ID3v1.
    EXPECT_EQ(file.Title(), "Inner");
    // After the rewrite the file begins with "fLaC" and ends without "TAG": neither wrapping tag
    // is written back.
    file.RemoveVorbisTagFromFile(wrapped, true);
    const QByteArray written = TestSupport::ReadFile(wrapped);
    EXPECT_TRUE(written.startsWith("fLaC"));
    EXPECT_FALSE(written.right(128).startsWith("TAG"));
    EXPECT_TRUE(FlacTestPasses(wrapped));
}

TEST_F(FLACFileTest, ABlockThatWouldNotFitIsRefusedAndTheFileStaysAsItWas)
{
    const QString flac = MakeFLAC(FFolder.path(), "big.flac", {"--tag=TITLE=t"});
    const QByteArray original = TestSupport::ReadFile(flac);
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(flac));
    const TOSKAudioFileFLACFile& properties = file.FLACFile();
    auto save = [&](TOSKAudioFileVorbisCommentTag& ATag) {
        TOSKAudioFileFLACFile::SaveTag(flac, &ATag, false, properties.HasPadding(), properties.HasUnknownBlocks(),
                                       properties.RawDataStart(), properties.NumberOfUnknownBlocks(), true);
    };

    TOSKAudioFileVorbisCommentTag withPicture;
    TOSKID3v2AttachedPictureField apic(3, "huge");
    apic.SetMIMEType("image/png");
    // A FLAC metadata block's length field has 24 bits, at most 16777215 bytes, so 16 MiB of
    // picture data alone cannot fit in one block.
    apic.SetData(QByteArray(16 * 1024 * 1024, 'x'));
    withPicture.AddPictureFromAPIC(apic);
    EXPECT_THROW(save(withPicture), EOSKTagLibraryError);

    TOSKAudioFileVorbisCommentTag longComments;
    // 16 MiB of lyrics plus the key and the list's lengths also passes the 24-bit limit, this time
    // in the comment block.
    longComments.SetContentByKey("LYRICS", QString(16 * 1024 * 1024, 'l'));
    EXPECT_THROW(save(longComments), EOSKTagLibraryError);

    // Both refusals leave the file byte for byte as it was, with no temporary file left.
    EXPECT_EQ(TestSupport::ReadFile(flac), original);
    EXPECT_FALSE(QFileInfo::exists(TOSKAudioFileFLACFile::TemporaryName(flac)));

    // Neither is a FLAC file without "fLaC" rewritten.
    const QString fake = Path("fake.flac");
    // 100 bytes of 'z' hold no "fLaC", so SaveTag must throw and leave them untouched.
    TestSupport::WriteFile(fake, QByteArray(100, 'z'));
    TOSKAudioFileVorbisCommentTag tag;
    EXPECT_THROW(TOSKAudioFileFLACFile::SaveTag(fake, &tag, false, false, false, 0, 0, true), EOSKTagLibraryError);
    EXPECT_EQ(TestSupport::ReadFile(fake), QByteArray(100, 'z'));
    // A null tag also throws rather than writing anything.
    EXPECT_THROW(TOSKAudioFileFLACFile::SaveTag(flac, nullptr, false, false, false, 0, 0, true), EOSKTagLibraryError);
}

TEST_F(FLACFileTest, DamagedFilesLoadWithoutFault)
{
    const QString flac = RichFLAC("damaged.flac");
    const QByteArray whole = TestSupport::ReadFile(flac);
    TOSKAudioFile reference;
    ASSERT_TRUE(reference.LoadFromFile(flac));
    const int metadataEnd = static_cast<int>(reference.FLACFile().RawDataStart());
    const QString damaged = Path("cut.flac");
    // Cut inside the metadata, and bytes of the metadata changed.
    for (int length = 0; length < metadataEnd + 8; length += 7) {
        TestSupport::WriteFile(damaged, whole.left(length));
        TOSKAudioFile file;
        // The load result is left unchecked: only that loading does not crash matters here.
        file.LoadFromFile(damaged);
        EXPECT_FALSE(file.FLACFile().Exists() && length < metadataEnd) << length;
    }
    for (int position = 4; position < metadataEnd; position += 13) {
        QByteArray changed = whole;
        // Every 13th byte from 4, just after "fLaC", has its bits flipped with 0xA5; loading and
        // reading Title and Rating must still run through.
        changed[position] = static_cast<char>(changed[position] ^ 0xA5);
        TestSupport::WriteFile(damaged, changed);
        TOSKAudioFile file;
        file.LoadFromFile(damaged);
        (void)file.Title();
        (void)file.Rating();
    }
}

TEST_F(FLACFileTest, DamagedBlockChainsAreReadAsMutagenReadsThem)
{
    // The last entry is five bytes long: its length field reads as a plausible block header.
    const QString flac =
        MakeFLAC(FFolder.path(), "base.flac", {"--tag=TITLE=First", "--tag=ARTIST=Artist", "--tag=X=abc"});
    const QByteArray whole = TestSupport::ReadFile(flac);
    // The padding block's header offset, from which the first audio frame is searched for below.
    const qsizetype padding = BlockHeaderOffset(whole, 1);
    ASSERT_GT(padding, 0);
    const QStringList entries{"TITLE=First", "ARTIST=Artist", "X=abc"};
    // Each case gives a file name, its bytes and whether the chain counts as damaged, which
    // decides whether a rewrite must be refused.
    const std::vector<std::tuple<const char*, QByteArray, bool>> cases = {
        {"two_comment_blocks.flac", WithSecondCommentBlock(whole), false},
        {"comment_block_counted_short.flac", WithCommentBlockCountedShort(whole), true},
        {"comment_block_short_of_its_last_entry.flac", WithCommentBlockCountedShortOfItsLastEntry(whole), true},
    };
    for (const auto& [name, bytes, damaged] : cases) {
        SCOPED_TRACE(name);
        const QString path = Path(name);
        ASSERT_TRUE(TestSupport::WriteFile(path, bytes));
        // mutagen reads the same three entries in every case; in the first it does not take
        // "TITLE=Second" from the second comment block.
        EXPECT_EQ(Strings(MutagenFLAC(path)["comments"]), entries);
        TOSKAudioFile file;
        ASSERT_TRUE(file.LoadFromFile(path));
        EXPECT_TRUE(file.FLACFile().Exists());
        EXPECT_EQ(LoadedEntries(file), entries);
        // 0xFF 0xF8 begins a FLAC frame header, so the audio starts at the first such pair after
        // the padding block's header.
        EXPECT_EQ(file.FLACFile().RawDataStart(), static_cast<uint32_t>(bytes.indexOf("\xff\xf8", padding)));
        if (!damaged)
            continue;

        // The damaged chain is never rewritten: the blocks that could not be read would be lost.
        EXPECT_TRUE(file.FLACFile().ChainResynchronised());
        TOSKAudioFileVorbisCommentTag tag;
        tag.SetContentByKey("TITLE", "New");
        try {
            // The rewrite is expected to throw with "damaged" in its message; if it returns, the
            // test fails.
            TOSKAudioFileFLACFile::SaveTag(path, &tag, false, true, false, file.FLACFile().RawDataStart(), 0, true);
            ADD_FAILURE() << "the damaged file was rewritten";
        } catch (const EOSKTagLibraryError& error) {
            EXPECT_TRUE(QString::fromLocal8Bit(error.what()).contains("damaged")) << error.what();
        }
        // The damaged file is left exactly as written.
        EXPECT_EQ(TestSupport::ReadFile(path), bytes);
    }
}

// STREAMINFO declaring ABody bytes: the 34 of its fields, then zero bytes (or cut short).
QByteArray WithStreamInfoDeclaring(QByteArray AFile, int ABody)
{
    // The offset just after "fLaC", where the STREAMINFO block header starts; the body follows 4
    // bytes later.
    const qsizetype header = AFile.indexOf("fLaC") + 4;
    constexpr int Fields = 34;
    // For ABody 48, 14 zero bytes go in right after the 34 bytes of fields; for ABody 33, the last
    // byte of the fields is removed.
    if (ABody > Fields)
        AFile.insert(header + 4 + Fields, QByteArray(ABody - Fields, '\0'));
    else
        AFile.remove(header + 4 + ABody, Fields - ABody);
    // Only the lowest byte of the 24-bit length is set; the two bytes above are already zero for a
    // 34-byte STREAMINFO.
    AFile[header + 3] = static_cast<char>(ABody);
    return AFile;
}

TEST_F(FLACFileTest, StreamInfoIsCopiedAsLongAsItsHeaderSays)
{
    const QByteArray whole = TestSupport::ReadFile(MakeFLAC(FFolder.path(), "base.flac", {"--tag=TITLE=Old"}));
    for (const int declared : {34, 35, 48}) {
        SCOPED_TRACE(declared);
        const QString flac = Path(QString("streaminfo-%1.flac").arg(declared));
        ASSERT_TRUE(TestSupport::WriteFile(flac, WithStreamInfoDeclaring(whole, declared)));
        ASSERT_TRUE(FlacTestPasses(flac));
        // FFmpeg's reader takes STREAMINFO of 34 bytes only; its verdict must not change.
        const int probed = TestSupport::Run("ffprobe", {"-v", "error", flac}).ExitCode;
        TOSKAudioFile file;
        ASSERT_TRUE(file.LoadFromFile(flac));
        file.VorbisCommentTag().SetContentByKey("TITLE", "New");
        const TOSKAudioFileFLACFile& properties = file.FLACFile();
        TOSKAudioFileFLACFile::SaveTag(flac, &file.VorbisCommentTag(), false, properties.HasPadding(),
                                       properties.HasUnknownBlocks(), properties.RawDataStart(),
                                       properties.NumberOfUnknownBlocks(), true);

        EXPECT_TRUE(FlacTestPasses(flac));
        EXPECT_EQ(TestSupport::Run("ffprobe", {"-v", "error", flac}).ExitCode, probed);
        // ffprobe succeeds only when STREAMINFO declares exactly 34 bytes.
        EXPECT_EQ(probed == 0, declared == 34);
        // The rewritten STREAMINFO keeps the length its header declared, extra zero bytes
        // included.
        EXPECT_EQ(BlocksOf(TestSupport::ReadFile(flac)).first().Length, declared);
        EXPECT_EQ(Strings(MutagenFLAC(flac)["comments"]), QStringList{"TITLE=New"});
        TOSKAudioFile again;
        ASSERT_TRUE(again.LoadFromFile(flac));
        EXPECT_EQ(again.Title(), "New");
    }

    // A STREAMINFO shorter than its fields is no FLAC stream to rewrite: the file stays as it was.
    const QString cut = Path("streaminfo-33.flac");
    const QByteArray shortBlock = WithStreamInfoDeclaring(whole, 33);
    ASSERT_TRUE(TestSupport::WriteFile(cut, shortBlock));
    TOSKAudioFileVorbisCommentTag tag;
    tag.SetContentByKey("TITLE", "New");
    // 33 bytes is shorter than STREAMINFO's fields, so SaveTag throws before any temporary file is
    // made.
    EXPECT_THROW(TOSKAudioFileFLACFile::SaveTag(cut, &tag, false, true, false, 0, 0, true), EOSKTagLibraryError);
    EXPECT_EQ(TestSupport::ReadFile(cut), shortBlock);
    EXPECT_FALSE(QFileInfo::exists(TOSKAudioFileFLACFile::TemporaryName(cut)));
}

TEST(FLACFile, TemporaryNameOfLongPaths)
{
    // A short path gets "~" appended.
    EXPECT_EQ(TOSKAudioFileFLACFile::TemporaryName("/music/a.flac"), "/music/a.flac~");
    // A path of 1 + 260 + 5 = 266 characters.
    const QString longName = "/" + QString(260, 'n') + ".flac";
    const QString temporary = TOSKAudioFileFLACFile::TemporaryName(longName);
    // This long path's temporary name keeps the original length and ends in "fla~": its last
    // character is replaced by "~" instead of one being added.
    EXPECT_EQ(temporary.size(), longName.size());
    EXPECT_TRUE(temporary.endsWith("fla~"));
}

} // namespace
