/*
 * Tests the reading and writing of the 128-byte trailing ID3v1 record and of the genre list.
 * Records are built by hand with fixed offsets, loaded from bytes or from the end of a stream, and
 * checked field by field. Tags filled through keys are saved to check cutting, padding, the track
 * byte that shortens the comment, ANSI text and the empty record. The genre tests check lookups
 * between index and name and how the genre field maps a name to an index.
 */
#include "taglib/id3v1/OSKAudioFileID3v1TagUnit.h"
#include "taglib/model/genre_class.h"

#include "TrailingTagTestHelpers.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Builds a record with "TAG" at 0, the title from 3, the year text at 93..96, the comment area
// from 97 and the genre byte at 127. Every byte not written stays zero, so a field that is not
// given reads as empty. A title or comment longer than its 30-byte slot would run into the next
// field.
QByteArray Record(const QByteArray& ATitle, const QByteArray& AComment30, quint8 AGenre)
{
    QByteArray record(128, '\0');
    record.replace(0, 3, "TAG");
    record.replace(3, ATitle.size(), ATitle);
    record.replace(93, 4, "1999");
    record.replace(97, AComment30.size(), AComment30);
    record[127] = static_cast<char>(AGenre);
    return record;
}

// Loads a tag of 128 bytes from the end of the bytes, read as a stream named "x.mp3"; the caller
// owns the returned tag.
std::unique_ptr<TOSKID3v1Tag> Loaded(const QByteArray& AFileBytes)
{
    return TrailingTagTestHelpers::LoadedFromEnd<TOSKID3v1Tag>(AFileBytes, "x.mp3", 128);
}

} // namespace

TEST(ID3v1Tag, Version11WithTrack)
{
    QByteArray comment(30, 'c');
    // A zero at byte 28 followed by a non-zero byte 29 marks version 1.1: byte 29 becomes the
    // track (7), and the comment keeps only its first 28 bytes.
    comment[28] = 0;
    comment[29] = 7;
    TOSKID3v1Tag tag;
    // The second argument is the stream offset stored with the tag and checked through
    // OffsetInStream.
    tag.LoadFromBytes(Record("Title", comment, 17), 1000);
    ASSERT_TRUE(tag.Exists());
    EXPECT_EQ(tag.GetVersion(), "1.1");
    EXPECT_EQ(tag.TrackField().Content(), 7);
    EXPECT_EQ(tag.CommentField().Content(), QString(28, 'c'));
    EXPECT_EQ(tag.GenreField().Content(), "Rock");
    EXPECT_EQ(tag.GetContentByKey("Year"), "1999");
    EXPECT_EQ(tag.GetContentByKeyAsInteger("Track"), 7);
    // Text that is not a number, read as an integer, gives -1.
    EXPECT_EQ(tag.GetContentByKeyAsInteger("Title"), -1);
    EXPECT_EQ(tag.OffsetInStream(), 1000);
    EXPECT_EQ(tag.TagList().Count(), 7);
}

TEST(ID3v1Tag, Version10CommentIsWholeAndTrackAbsent)
{
    TOSKID3v1Tag tag;
    // With no zero at byte 28 the record is 1.0, so all 30 comment bytes are text; genre byte 255
    // leaves the genre absent.
    tag.LoadFromBytes(Record("T", QByteArray(30, 'x'), 255), 0);
    EXPECT_EQ(tag.GetVersion(), "1.0");
    EXPECT_EQ(tag.CommentField().Content(), QString(30, 'x'));
    EXPECT_EQ(tag.TrackField().Content(), -1);
    EXPECT_FALSE(tag.TrackField().GetExists());
    EXPECT_FALSE(tag.GenreField().GetExists());
}

TEST(ID3v1Tag, ReadsTheLastRecordOfAStream)
{
    // 500 filler bytes come before the record, so the tag is found in the last 128 bytes at offset
    // 500.
    const auto tag = Loaded(QByteArray(500, 'a') + Record("Song", "", 0));
    EXPECT_TRUE(tag->Exists());
    EXPECT_EQ(tag->OffsetInStream(), 500);
    EXPECT_EQ(tag->TitleField().Content(), "Song");
    EXPECT_EQ(tag->GetSize(), 128);
    // Too short, or no "TAG": no tag and no error.
    EXPECT_FALSE(Loaded("TAG")->Exists());
    EXPECT_FALSE(Loaded(QByteArray(300, 'z'))->Exists());
    // A missing tag reports size 0, not 128.
    EXPECT_EQ(Loaded(QByteArray(300, 'z'))->GetSize(), 0);
}

TEST(ID3v1Tag, WritingCutsAndPads)
{
    TOSKID3v1Tag tag;
    // A 40-character title keeps its first 30 characters, and byte 33, where the next field
    // starts, stays zero.
    tag.SetContentByKey("Title", QString(40, 'T'));
    QByteArray record = tag.SaveToBytes();
    EXPECT_EQ(record.mid(3, 30), QByteArray(30, 'T'));
    EXPECT_EQ(record.at(33), 0);

    // Keys match without regard to case, so "title" replaces the earlier value; the shorter text
    // is padded with zeros to 30 bytes.
    tag.SetContentByKey("title", "abc");
    record = tag.SaveToBytes();
    EXPECT_EQ(record.mid(3, 30), QByteArray("abc") + QByteArray(27, '\0'));
}

TEST(ID3v1Tag, WritingTrackShortensComment)
{
    TOSKID3v1Tag tag;
    tag.SetContentByKey("Comment", QString(30, 'k'));
    // A track switches the writer to the 1.1 layout: the comment is cut to 28 bytes, 125 holds a
    // zero and 126 holds the track.
    tag.SetContentByKeyAsInteger("Track", 9);
    // The year slot holds 4 bytes, so 20045 is written as "2004".
    tag.SetContentByKeyAsInteger("Year", 20045);
    tag.SetContentByKey("Genre", QString::fromUtf8("Caf\xc3\xa9"));
    const QByteArray record = tag.SaveToBytes();
    EXPECT_EQ(record.mid(97, 28), QByteArray(28, 'k'));
    EXPECT_EQ(record.at(125), 0);
    EXPECT_EQ(record.at(126), 9);
    EXPECT_EQ(record.mid(93, 4), "2004");
    EXPECT_EQ(static_cast<quint8>(record.at(127)), 255);  // not a listed genre
    TOSKID3v1Tag again;
    again.LoadFromBytes(record, 0);
    EXPECT_EQ(again.TrackField().Content(), 9);
    EXPECT_EQ(again.CommentField().Content(), QString(28, 'k'));
}

TEST(ID3v1Tag, AnsiTextRoundTrip)
{
    TOSKID3v1Tag tag;
    // é and € each fit in one ANSI byte, 0xE9 and 0x80, and reading the record back gives the same
    // characters.
    tag.SetContentByKey("Artist", QString::fromUtf8("Beyonc\xc3\xa9 \xe2\x82\xac"));
    const QByteArray record = tag.SaveToBytes();
    EXPECT_EQ(record.mid(33, 10), QByteArray("Beyonc\xe9 \x80\0\0", 10));
    TOSKID3v1Tag again;
    again.LoadFromBytes(record, 0);
    EXPECT_EQ(again.ArtistField().Content(), QString::fromUtf8("Beyonc\xc3\xa9 \xe2\x82\xac"));
}

TEST(ID3v1Tag, EmptyTagWritesTheEmptyCacheForm)
{
    TOSKID3v1Tag tag;
    EXPECT_TRUE(tag.TagIsEmpty());
    const QByteArray record = tag.SaveToBytes();
    // An empty tag still writes a full record: "TAG", 124 zero bytes and genre 255.
    EXPECT_EQ(record, QByteArray("TAG") + QByteArray(124, '\0') + QByteArray(1, '\xff'));
    QByteArray device;
    QBuffer buffer(&device);
    buffer.open(QIODevice::WriteOnly);
    tag.SaveToStream(buffer);
    EXPECT_EQ(device.size(), 128);
}

TEST(ID3v1Tag, ClearEmptiesEveryField)
{
    TOSKID3v1Tag tag;
    QByteArray comment(30, 'c');
    comment[28] = 0;
    comment[29] = 3;
    tag.LoadFromBytes(Record("Title", comment, 2), 0);
    // Clear sets the genre back to 255 and the year and track to -1, and the loaded tag no longer
    // exists.
    tag.Clear();
    EXPECT_TRUE(tag.TagIsEmpty());
    EXPECT_EQ(tag.GenreField().GenreIndex(), 255);
    EXPECT_EQ(tag.YearField().Content(), -1);
    EXPECT_EQ(tag.TrackField().Content(), -1);
    EXPECT_FALSE(tag.Exists());
}

TEST(GenreObject, IndexesAndNames)
{
    const TGenreObject genres;
    // Indexes run from 0 to 147, so 148 has no name and GetStrings returns 148 names.
    EXPECT_EQ(genres.GetGenre(17), "Rock");
    EXPECT_EQ(genres.GetGenre(147), "Synthpop");
    EXPECT_EQ(genres.GetGenre(148), "");
    // Name lookup ignores case and also accepts "Alt. Rock"; an empty name gives 255 and an
    // unknown name gives -1.
    EXPECT_EQ(genres.GetIndex("rock"), 17);
    EXPECT_EQ(genres.GetIndex("Polsk punk"), 134);
    EXPECT_EQ(genres.GetIndex("Alt. Rock"), 40);
    EXPECT_EQ(genres.GetIndex(""), 255);
    EXPECT_EQ(genres.GetIndex("Nonesuch"), -1);
    // iTunes numbers are one higher: 18 gives the name of index 17, and 1000 gives the last name.
    EXPECT_EQ(genres.GetGenreiTunes(0), "Blues");
    EXPECT_EQ(genres.GetGenreiTunes(18), "Rock");
    EXPECT_EQ(genres.GetGenreiTunes(1000), "Synthpop");
    QStringList all;
    genres.GetStrings(all);
    EXPECT_EQ(all.size(), 148);
}

TEST(GenreObject, GenreFieldFollowsTheList)
{
    TOSKID3v1GenreField field("Genre");
    field.SetValue("rock");
    EXPECT_EQ(field.GenreIndex(), 17);
    // An unlisted name sets index 255, and the field counts as absent.
    field.SetValue("Not a genre");
    EXPECT_EQ(field.GenreIndex(), 255);
    EXPECT_FALSE(field.GetExists());
    // Index 200 has no name, yet once set directly the field counts as present.
    field.SetGenreIndex(200);
    EXPECT_EQ(field.Content(), "");
    EXPECT_TRUE(field.GetExists());
}
