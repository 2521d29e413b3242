/*
 * Unit tests of the ID3v2 tag class, fed bytes built with the ID3v2TestBytes helpers and read
 * through Load or LoadFromStream. The reading half checks which headers are accepted, extended
 * headers, unsynchronisation and the conversions made on load: 2.2 and 2.3 frames turned into 2.4
 * ones, featured artists merged, ratings snapped, track and disc split and damaged frames skipped.
 * The writing half fills tags in memory, saves them with SaveToBytes and mostly checks them by
 * loading the bytes again, covering padding, header and frame sizes, down-conversion to 2.3 and
 * the conversions made before saving. The last tests cover editing calls on a loaded tag and
 * picture data that outlives its tag.
 */
#include "ID3v2TestBytes.h"

#include "taglib/id3v2/frames/OSKAudioFileID3v2PCNTFrameUnit.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <vector>

using namespace ID3v2TestBytes;

namespace {

QByteArray Picture23(int ADataSize, quint8 AType = 3, const QByteArray& ADescription = "")
{
    // A 2.3 APIC body: encoding 0, MIME type and terminator, picture type, description and
    // terminator, then ADataSize bytes of 'p'. With no description the head is 14 bytes, so
    // Picture23(60) is 74 bytes long.
    return QByteArray(1, '\0') + "image/jpeg" + '\0' + static_cast<char>(AType) + ADescription + '\0'
        + QByteArray(ADataSize, 'p');
}

TEST(ID3v2Tag, HeaderChecks)
{
    const QByteArray frames = Frame("TIT2", Latin1Text("Song"));
    struct Case { const char* Name; QByteArray Bytes; bool Exists; };
    QByteArray version5 = Tag(3, frames);
    // Byte 3 of the header is the major version; 5 makes the tag unreadable here.
    version5[3] = 5;
    QByteArray tooLarge = Tag(3, frames);
    // The size field claims 100000 bytes after the header while the input is far shorter; besides
    // rejecting the tag the reader flags the header as broken, as checked below.
    tooLarge.replace(6, 4, SyncSafe(100000));
    QByteArray zeroSize = Tag(3, frames);
    zeroSize.replace(6, 4, SyncSafe(0));
    const Case cases[] = {
        {"version 2.3", Tag(3, frames), true},
        {"version 2.4", Tag(4, Frame("TIT2", Latin1Text("Song"), true)), true},
        {"major version 5", version5, false},
        {"size beyond the stream", tooLarge, false},
        {"size zero", zeroSize, false},
        {"no ID3", QByteArray("TAG") + frames, false},
        {"empty input", QByteArray(), false},
    };
    for (const Case& c : cases) {
        const auto tag = Load(c.Bytes);
        EXPECT_EQ(tag->Exists(), c.Exists) << c.Name;
        // GetSize is the whole input, header included, for an accepted tag and 0 for a rejected
        // one.
        EXPECT_EQ(tag->GetSize(), c.Exists ? c.Bytes.size() : 0) << c.Name;
    }
    EXPECT_TRUE(Load(tooLarge)->Header().FBrokenHeader);
    // GetVersion gives major and minor version, so a 2.4 tag reads as "4.0".
    EXPECT_EQ(Load(Tag(4, Frame("TIT2", Latin1Text("x"), true)))->GetVersion(), "4.0");
}

TEST(ID3v2Tag, ExistsCheckOnAStream)
{
    QByteArray bytes = Tag(3, Frame("TIT2", Latin1Text("Song")), 20) + QByteArray(100, 'a');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    int size = -1;
    EXPECT_TRUE(TOSKAudioFileID3v2TagClass::ID3v2TagExists(buffer, size));
    // The reported size leaves out the 100 trailing bytes, and the check leaves the stream where
    // it found it.
    EXPECT_EQ(size, bytes.size() - 100);
    EXPECT_EQ(buffer.pos(), 0);
    buffer.seek(50);
    // At position 50 there is no header, so the check fails and sets the size to 0.
    EXPECT_FALSE(TOSKAudioFileID3v2TagClass::ID3v2TagExists(buffer, size));
    EXPECT_EQ(size, 0);

    TOSKAudioFileID3v2TagClass tag;
    // Offset 0 with soBeginning reads from the start although the buffer was left at 50, and the
    // lower-case key shows that GetContentByKey ignores case.
    tag.LoadFromStream(buffer, "x.mp3", 0, soBeginning);
    EXPECT_EQ(tag.GetContentByKey("tit2"), "Song");
}

TEST(ID3v2Tag, ExtendedHeaderIsSkipped)
{
    const QByteArray frames = Frame("TIT2", Latin1Text("Song"));
    // Version 2.3: the size counts the bytes after it (6 here, or 10 with a CRC).
    const QByteArray extended23 = BigEndian32(6) + QByteArray(6, '\0');
    // Header flag 0x40 announces the extended header, which the reader must step over to reach the
    // TIT2.
    EXPECT_EQ(Load(Tag(3, extended23 + frames, 0, 0x40))->GetContentByKey("TIT2"), "Song");
    // Version 2.4: a sync-safe size of the whole extended header.
    const QByteArray extended24 = SyncSafe(6) + QByteArray("\x01\x00", 2);
    EXPECT_EQ(Load(Tag(4, extended24 + Frame("TIT2", Latin1Text("Song"), true), 0, 0x40))->GetContentByKey("TIT2"),
              "Song");
}

TEST(ID3v2Tag, Version22FramesBecomeVersion24Frames)
{
    // A 2.2 PIC body: encoding 0, the three-letter format "JPG", type 3, description "cover" and
    // terminator, then 100 data bytes; the reader must turn the format into a MIME type.
    const QByteArray picture = QByteArray(1, '\0') + "JPG" + '\x03' + "cover" + '\0' + QByteArray(100, 'j');
    const QByteArray comment = QByteArray(1, '\0') + "eng" + "desc" + '\0' + "text";
    const QByteArray frames = Frame22("TT2", Latin1Text("Title")) + Frame22("TP1", Latin1Text("Artist"))
        + Frame22("TYE", Latin1Text("1998")) + Frame22("TCP", Latin1Text("1")) + Frame22("COM", comment)
        + Frame22("PIC", picture) + Frame22("PIC", QByteArray(30, 's')) + Frame22("XYZ", "ignored");
    // The second PIC of 30 bytes and the unknown XYZ are not kept: TIT2, TPE1, TDRC, the
    // release-type TXXX made from TCP, COMM and APIC are the six frames counted at the end.
    const auto tag = Load(Tag(2, frames, 10));
    ASSERT_TRUE(tag->Exists());
    EXPECT_EQ(tag->GetVersion(), "2.0");
    EXPECT_EQ(tag->GetContentByKey("TIT2"), "Title");
    EXPECT_EQ(tag->GetContentByKey("TPE1"), "Artist");
    EXPECT_EQ(tag->GetContentByKey("TDRC"), "1998");
    TID3v2TagIterator* iterator = tag->ID3v2Iterator();
    // TCP "1" becomes a user text frame holding release type 8, found by its description in either
    // case.
    ASSERT_NE(iterator->FindTXXXFrame("#Telvane2 ReleaseType"), nullptr);
    EXPECT_EQ(iterator->FindTXXXFrame("#telvane2 releasetype")->Content(), "8");
    ASSERT_EQ(iterator->COMMCount(), 1);
    EXPECT_EQ(iterator->COMMItem(0)->Content(), "text");
    EXPECT_EQ(iterator->COMMItem(0)->Key(), "COMM");
    ASSERT_EQ(iterator->APICCount(), 1);
    EXPECT_EQ(iterator->APICItem(0)->MIMEType(), "image/jpeg");
    EXPECT_EQ(iterator->APICItem(0)->PictureType(), 3);
    EXPECT_EQ(iterator->APICItem(0)->Description(), "cover");
    EXPECT_EQ(iterator->APICItem(0)->Data(), QByteArray(100, 'j'));
    EXPECT_EQ(tag->TagList().Count(), 6);
}

TEST(ID3v2Tag, YearOfVersion23BecomesRecordingDate)
{
    // A 2.3 TYER is read as TDRC, and the iterator records that a 2.3 frame was converted.
    auto tag = Load(Tag(3, Frame("TYER", Latin1Text("1999"))));
    EXPECT_EQ(tag->GetContentByKey("TDRC"), "1999");
    EXPECT_TRUE(tag->ID3v2Iterator()->ContainsConvertedID3v23Tags());

    // A TDRC already present wins and the TYER is dropped, leaving one frame.
    tag = Load(Tag(3, Frame("TDRC", Latin1Text("2004-07-21")) + Frame("TYER", Latin1Text("1999"))));
    EXPECT_EQ(tag->GetContentByKey("TDRC"), "2004-07-21");
    EXPECT_EQ(tag->TagList().Count(), 1);

    // TORY becomes TDOR and IPLS becomes TIPL, keeping the NUL between role and name.
    tag = Load(Tag(3, Frame("TORY", Latin1Text("1970")) + Frame("IPLS", Latin1Text(QByteArray("mix\0Ann", 7)))));
    EXPECT_EQ(tag->GetContentByKey("TDOR"), "1970");
    EXPECT_EQ(tag->GetContentByKey("TIPL"), QString::fromLatin1("mix\0Ann", 7));

    EXPECT_FALSE(Load(Tag(3, Frame("TIT2", Latin1Text("x"))))->ID3v2Iterator()->ContainsConvertedID3v23Tags());
}

TEST(ID3v2Tag, SmallPicturesAreDropped)
{
    // Bodies of 20 zero bytes, 74 and 79 bytes: only one of the three pictures is kept, and the
    // TIT2 behind them is still read, so a dropped picture does not end the frame scan.
    const auto tag = Load(Tag(3, Frame("APIC", QByteArray(20, '\0')) + Frame("APIC", Picture23(60))
                                      + Frame("APIC", Picture23(65)) + Frame("TIT2", Latin1Text("after"))));
    EXPECT_EQ(tag->ID3v2Iterator()->APICCount(), 1);
    EXPECT_EQ(tag->GetContentByKey("TIT2"), "after");
}

TEST(ID3v2Tag, FeaturedArtistMerge)
{
    struct Case { QByteArray Frames; QString Artist; QString Multiple; };
    // The description is 24 characters, its terminator makes 25 and "feat.|Guest" brings the
    // length to 36.
    const QByteArray featured = Frame("TXXX", Latin1Text(QByteArray("#Telvane Featured Artist\0feat.|Guest", 36)));
    // With a main artist the guests are appended to TPE1 with spaces and the list gains "Main"
    // behind a leading pipe; with no or an empty TPE1 the list is the featured text as is and TPE1
    // stays empty. In every case the featured-artist TXXX is removed.
    const Case cases[] = {
        {Frame("TPE1", Latin1Text("Main")) + featured, "Main feat. Guest", "|Main|feat.|Guest"},
        {featured, "", "feat.|Guest"},
        {Frame("TPE1", Latin1Text("")) + featured, "", "feat.|Guest"},
    };
    for (const Case& c : cases) {
        const auto tag = Load(Tag(3, c.Frames));
        EXPECT_TRUE(tag->FeaturedArtistConverted());
        EXPECT_EQ(tag->GetContentByKey("TPE1"), c.Artist);
        ASSERT_NE(tag->ID3v2Iterator()->FindTXXXFrame("#Telvane Multiple Artists"), nullptr);
        EXPECT_EQ(tag->ID3v2Iterator()->FindTXXXFrame("#Telvane Multiple Artists")->Content(), c.Multiple);
        EXPECT_EQ(tag->ID3v2Iterator()->FindTXXXFrame("#Telvane Featured Artist"), nullptr);
    }
    // Already merged once: nothing happens.
    const auto merged = Load(Tag(3, Frame("TPE1", Latin1Text("Main")) + featured
                                        + Frame("TXXX", Latin1Text(QByteArray("#Telvane Multiple Artists\0x", 27)))));
    EXPECT_FALSE(merged->FeaturedArtistConverted());
    EXPECT_EQ(merged->GetContentByKey("TPE1"), "Main");
    // TFEA frames carry the featured artist too.
    const auto fromTFEA = Load(Tag(3, Frame("TPE1", Latin1Text("Main")) + Frame("TFEA", Latin1Text("Guest"))));
    // A TFEA value is appended to TPE1 after a space.
    EXPECT_EQ(fromTFEA->GetContentByKey("TPE1"), "Main Guest");
}

TEST(ID3v2Tag, RatingCarryOverAndSnapping)
{
    const auto popm = [](quint8 ARating, const QByteArray& AEmail = "a@b") {
        // POPM body: e-mail, terminator and a one-byte rating, with no play counter.
        return Frame("POPM", AEmail + '\0' + static_cast<char>(ARating));
    };
    const auto txxx = [](const QByteArray& ADescription, const QByteArray& AContent) {
        return Frame("TXXX", Latin1Text(ADescription + '\0' + AContent));
    };
    const auto comm = [](const QByteArray& ADescription, const QByteArray& AContent) {
        // COMM body: encoding 0, language "eng", description, terminator and text.
        return Frame("COMM", QByteArray(1, '\0') + "eng" + ADescription + '\0' + AContent);
    };
    struct Case { const char* Name; QByteArray Frames; int Rating; QString Email; };
    // POPM ratings snap to fixed steps (1 to 25, 30 to 51, 225 to 255, 229 kept). Ratings taken
    // from TXXX or MusicMatch frames become a POPM with e-mail "Default", the old 4 stars giving
    // 204; a TXXX rating replaces a POPM's value (100 gives 127) but keeps its e-mail, and the
    // program's own e-mail is renamed "Default".
    const Case cases[] = {
        {"30 snaps to 51", popm(30), 51, "a@b"},
        {"229 stays", popm(229), 229, "a@b"},
        {"1 snaps to 25", popm(1), 25, "a@b"},
        {"225 snaps to 255", popm(225), 255, "a@b"},
        {"old rating of 4 stars", txxx("#Telvane2 Rating", "4"), 204, "Default"},
        {"rating TXXX without POPM", txxx("#Telvane Rating", "153"), 153, "Default"},
        {"rating TXXX not a number", txxx("#Telvane Rating", "abc"), 0, "Default"},
        {"rating TXXX overrides POPM", popm(51) + txxx("#Telvane Rating", "100"), 127, "a@b"},
        {"MusicMatch preference", comm("MusicMatch_Preference", "Very Good"), 204, "Default"},
        {"own program's e-mail", popm(255, "telvane music manager"), 255, "Default"},
    };
    for (const Case& c : cases) {
        const auto tag = Load(Tag(3, c.Frames));
        ASSERT_GE(tag->ID3v2Iterator()->POPMCount(), 1) << c.Name;
        EXPECT_EQ(tag->ID3v2Iterator()->POPMItem(0)->Rating(), c.Rating) << c.Name;
        EXPECT_EQ(tag->ID3v2Iterator()->POPMItem(0)->Email(), c.Email) << c.Name;
    }
    // The preference "Great" yields no POPM, unlike "Very Good".
    EXPECT_EQ(Load(Tag(3, comm("MusicMatch_Preference", "Great")))->ID3v2Iterator()->POPMCount(), 0);
    // Without conversions the rating stays as it was read.
    EXPECT_EQ(Load(Tag(3, popm(30)), tmNoFrameConversion)->ID3v2Iterator()->POPMItem(0)->Rating(), 30);
}

TEST(ID3v2Tag, TrackDiscSplit)
{
    struct Case { QByteArray Frames; QString Track; QString Disc; };
    // A dash in TRCK is read as disc and track: "2-07" gives track "07" and disc "2", but an
    // existing TPOS keeps its value; "x-1-2" leaves track "12" and no disc, and "5/12" is left
    // alone.
    const Case cases[] = {
        {Frame("TRCK", Latin1Text("2-07")), "07", "2"},
        {Frame("TRCK", Latin1Text("2-07")) + Frame("TPOS", Latin1Text("1/2")), "07", "1/2"},
        {Frame("TRCK", Latin1Text("x-1-2")), "12", ""},
        {Frame("TRCK", Latin1Text("5/12")), "5/12", ""},
    };
    for (const Case& c : cases) {
        const auto tag = Load(Tag(3, c.Frames));
        EXPECT_EQ(tag->GetContentByKey("TRCK"), c.Track);
        EXPECT_EQ(tag->GetContentByKey("TPOS"), c.Disc);
    }
    // GetTrack and GetCD split "current/total"; a missing total is -1, and so is the track of a
    // tag without TRCK.
    const auto tag = Load(Tag(3, Frame("TRCK", Latin1Text("5/12")) + Frame("TPOS", Latin1Text("2"))));
    EXPECT_EQ(tag->GetTrack().Current, 5);
    EXPECT_EQ(tag->GetTrack().Total, 12);
    EXPECT_EQ(tag->GetCD().Current, 2);
    EXPECT_EQ(tag->GetCD().Total, -1);
    EXPECT_EQ(Load(Tag(3, Frame("TIT2", Latin1Text("x"))))->GetTrack().Current, -1);
}

TEST(ID3v2Tag, DamagedTagsAreRepaired)
{
    const QByteArray title = Frame("TIT2", Latin1Text("Title"));
    struct Case { const char* Name; QByteArray Frames; QString Title; int FrameCount; };
    // Each case puts damage before an intact TIT2 and expects it to be the only frame kept.
    // Several sizes taken at face value would swallow the title: the COMM header claims 2 bytes,
    // the TALB header claims exactly the title's length, and after the bare "TPE1" the title's own
    // ID sits where a size belongs. The TALB behind ten zero bytes is never reached, as padding
    // ends the scan.
    const Case cases[] = {
        {"garbage between frames", QByteArray("\x01\x02garbage!") + title, "Title", 1},
        {"APIC that lost its A", QByteArray("P") + Frame("IC", QByteArray()).left(0) + title, "Title", 1},
        {"two-byte comment before a frame", Frame("COMM", "").left(4) + BigEndian32(2) + QByteArray(2, '\0') + title,
         "Title", 1},
        {"frame whose body is a header", Frame("TALB", title).left(10) + title, "Title", 1},
        {"size field holding a frame ID", QByteArray("TPE1") + title, "Title", 1},
        {"oversized unknown frame", QByteArray("ABCD") + BigEndian32(0x30000) + QByteArray(2, '\0') + title, "Title", 1},
        {"padding ends the frames", title + QByteArray(10, '\0') + Frame("TALB", Latin1Text("never")), "Title", 1},
    };
    for (const Case& c : cases) {
        const auto tag = Load(Tag(3, c.Frames, 4));
        EXPECT_EQ(tag->GetContentByKey("TIT2"), c.Title) << c.Name;
        EXPECT_EQ(tag->TagList().Count(), c.FrameCount) << c.Name;
    }
}

TEST(ID3v2Tag, UnsynchronisedTags)
{
    // The 0xFF bytes are the ones unsynchronisation escapes; they read back as their Latin-1
    // characters.
    const QByteArray body = Latin1Text(QByteArray("\xFF\xE0\xFF", 3) + "x");
    // Version 2.3 unsynchronises the whole tag.
    QByteArray frames23 = Frame("TIT2", body);
    // A 0x00 goes after every 0xFF of the frames, and header flag 0x80 marks the whole tag as
    // unsynchronised.
    frames23.replace(QByteArray("\xFF", 1), QByteArray("\xFF\x00", 2));
    auto tag = Load(Tag(3, frames23, 0, 0x80));
    EXPECT_EQ(tag->GetContentByKey("TIT2"), QString::fromUtf8("\xC3\xBF\xC3\xA0\xC3\xBFx"));
    // Version 2.4 marks each frame.
    QByteArray unsynchronised = body;
    unsynchronised.replace(QByteArray("\xFF", 1), QByteArray("\xFF\x00", 2));
    // Frame flag 0x02 marks only this TIT2; the TALB after it must still be found at the size in
    // the frame header.
    tag = Load(Tag(4, Frame("TIT2", unsynchronised, true, 0x02) + Frame("TALB", Latin1Text("Album"), true)));
    EXPECT_EQ(tag->GetContentByKey("TIT2"), QString::fromUtf8("\xC3\xBF\xC3\xA0\xC3\xBFx"));
    EXPECT_EQ(tag->GetContentByKey("TALB"), "Album");
    // A data-length indicator counts in the frame's size.
    tag = Load(Tag(4, Frame("TIT2", SyncSafe(body.size()) + unsynchronised, true, 0x03)
                          + Frame("TALB", Latin1Text("Album"), true)));
    EXPECT_EQ(tag->GetContentByKey("TIT2"), QString::fromUtf8("\xC3\xBF\xC3\xA0\xC3\xBFx"));
    EXPECT_EQ(tag->GetContentByKey("TALB"), "Album");
}

// --- Writing

TEST(ID3v2Tag, PaddingSizes)
{
    struct Case { quint32 Padding; QString Title; int TotalSize; };
    // One frame "TIT2" with 4 characters takes 10 + 1 + 4 bytes.
    const Case cases[] = {{4096, "abcd", 4106}, {0, "abcd", 25}, {15, "abcd", 25}, {26, "abcd", 36}, {100, "abcd", 110}};
    for (const Case& c : cases) {
        TOSKAudioFileID3v2TagClass tag;
        tag.SetTextFrame("TIT2", c.Title);
        tag.SetPaddingSize(c.Padding);
        const QByteArray bytes = tag.SaveToBytes();
        EXPECT_EQ(bytes.size(), c.TotalSize) << c.Padding;
        // The header size counts everything after the 10-byte header, padding included.
        EXPECT_EQ(DecodeSyncSafe(bytes.mid(6, 4)), static_cast<quint32>(c.TotalSize - 10)) << c.Padding;
        EXPECT_EQ(Load(bytes)->GetContentByKey("TIT2"), c.Title);
    }
}

TEST(ID3v2Tag, EmptyTagWriting)
{
    TOSKAudioFileID3v2TagClass empty;
    // A tag with no frames writes no bytes at all.
    EXPECT_TRUE(empty.SaveToBytes().isEmpty());
    EXPECT_FALSE(empty.EmptyTagWritten());

    TOSKAudioFileID3v2TagClass onlyEmptyFrames;
    onlyEmptyFrames.SetTextFrame("TIT2", "");
    onlyEmptyFrames.SetTextFrame("TBPM", "0");
    onlyEmptyFrames.SetPaddingSize(1000);
    // Frames with empty content, such as a BPM of "0", are left out; the result is a bare 10-byte
    // 2.3 header without the 1000 bytes of padding asked for, and it reads back as no tag because
    // its size is zero.
    const QByteArray bare = onlyEmptyFrames.SaveToBytes();
    EXPECT_EQ(bare.size(), 10);
    EXPECT_TRUE(bare.startsWith("ID3\x03"));
    EXPECT_TRUE(onlyEmptyFrames.EmptyTagWritten());
    EXPECT_FALSE(Load(bare)->Exists());
}

TEST(ID3v2Tag, WrittenHeaderAndFrameSizes)
{
    TOSKAudioFileID3v2TagClass tag;
    tag.SetTextFrame("TIT2", QString(200, 'x'));
    QByteArray bytes = tag.SaveToBytes();
    EXPECT_EQ(bytes.mid(0, 6), QByteArray("ID3\x03\x00\x00", 6));
    // Bytes 14 to 17 are the first frame's size: 201 is one encoding byte plus 200 characters, a
    // plain big-endian number in 2.3.
    EXPECT_EQ(bytes.mid(14, 4), BigEndian32(201));

    tag.SetID3v2TagModes(tmSaveID3v24);
    bytes = tag.SaveToBytes();
    EXPECT_EQ(bytes.at(3), 4);
    // In 2.4 the same size is sync-safe; 201 is over 127, so the two encodings differ and the test
    // tells them apart.
    EXPECT_EQ(bytes.mid(14, 4), SyncSafe(201));
    EXPECT_EQ(Load(bytes)->GetContentByKey("TIT2"), QString(200, 'x'));
}

TEST(ID3v2Tag, Version23WriteDownConverts)
{
    TOSKAudioFileID3v2TagClass tag;
    tag.SetTextFrame("TDRC", "2004-07-21T18:30:05");
    tag.SetTextFrame("TDOR", "1990");
    tag.SetTextFrame("TMOO", "happy");
    tag.SetTextFrame("TSOP", "Artist, The");
    QByteArray bytes = tag.SaveToBytes();
    // Saving as 2.3 turns TDRC and TDOR into TYER and TORY and leaves out the 2.4-only TMOO and
    // TSOP.
    EXPECT_TRUE(bytes.contains("TYER"));
    EXPECT_TRUE(bytes.contains("TORY"));
    EXPECT_FALSE(bytes.contains("TMOO"));
    EXPECT_FALSE(bytes.contains("TSOP"));
    // The conversion changed the tag in memory as well: the year, the day and the time apart,
    // and the whole date where they cannot hold it (the seconds).
    EXPECT_EQ(tag.GetContentByKey("TYER"), "2004");
    // TDAT holds day then month, 21 July as "2107", and TIME hours then minutes.
    EXPECT_EQ(tag.GetContentByKey("TDAT"), "2107");
    EXPECT_EQ(tag.GetContentByKey("TIME"), "1830");
    EXPECT_TRUE(bytes.contains("2004-07-21T18:30:05")); // the user text "DATE"
    const auto reread = Load(bytes);
    // Reading the saved tag joins the pieces back into the full date with its seconds.
    EXPECT_EQ(reread->GetContentByKey("TDRC"), "2004-07-21T18:30:05");

    TOSKAudioFileID3v2TagClass compatible;
    // tmCompatible still adds TYER but also keeps the 2.4 frames TDOR and TMOO.
    compatible.SetID3v2TagModes(tmCompatible);
    compatible.SetTextFrame("TDRC", "2004");
    compatible.SetTextFrame("TDOR", "1990");
    compatible.SetTextFrame("TMOO", "happy");
    bytes = compatible.SaveToBytes();
    EXPECT_TRUE(bytes.contains("TYER"));
    EXPECT_TRUE(bytes.contains("TDOR"));
    EXPECT_TRUE(bytes.contains("TMOO"));

    TOSKAudioFileID3v2TagClass version24;
    version24.SetID3v2TagModes(tmSaveID3v24);
    version24.SetTextFrame("TDRC", "2004");
    // With tmSaveID3v24 the date stays a TDRC.
    EXPECT_TRUE(version24.SaveToBytes().contains("TDRC"));
}

TEST(ID3v2Tag, PreSaveConversions)
{
    TOSKAudioFileID3v2TagClass tag;
    // tmSaveOnlyDifferingSO drops a sort frame that differs from its source only in case, so TSOA
    // "album" goes and TSOP "Artist, The" stays; tmSaveMMJBRating also writes the POPM rating as a
    // MusicMatch preference comment.
    tag.SetID3v2TagModes(tmSaveID3v24 | tmSaveMMJBRating | tmSaveOnlyDifferingSO);
    tag.SetTextFrame("TALB", "Album");
    tag.SetTextFrame("TSOA", "album");
    tag.SetTextFrame("TPE1", "Artist");
    tag.SetTextFrame("TSOP", "Artist, The");
    tag.AddTagItem(std::make_unique<TOSKID3v2POPMField>("Default", 178));
    tag.AddTagItem(std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", "#Telvane2 ReleaseType", "8"));
    // On saving, release type 8 becomes TCMP "1" and this sort order becomes TSO2.
    tag.AddTagItem(std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", "#Telvane Album Artist Sort Order", "Sort"));
    tag.AddTagItem(std::make_unique<TOSKID3v2CommentField>("MusicMatch_Mood", "calm"));
    tag.ID3v2Iterator()->UpdateFieldLinks();
    const auto reread = Load(tag.SaveToBytes());
    EXPECT_EQ(reread->GetContentByKey("TSOA"), "");
    EXPECT_EQ(reread->GetContentByKey("TSOP"), "Artist, The");
    EXPECT_EQ(reread->GetContentByKey("TCMP"), "1");
    EXPECT_EQ(reread->GetContentByKey("TSO2"), "Sort");
    ASSERT_NE(reread->ID3v2Iterator()->FindCOMMFrame("MusicMatch_Preference"), nullptr);
    // POPM 178 becomes the preference "GOOD" in a comment with language "XXX".
    EXPECT_EQ(reread->ID3v2Iterator()->FindCOMMFrame("MusicMatch_Preference")->Content(), "GOOD");
    EXPECT_EQ(reread->ID3v2Iterator()->FindCOMMFrame("MusicMatch_Preference")->Language(), "XXX");
    // No mood frame: the MusicMatch mood is not written.
    EXPECT_EQ(reread->ID3v2Iterator()->FindCOMMFrame("MusicMatch_Mood"), nullptr);

    // A release type that is no compilation removes TCMP.
    tag.ID3v2Iterator()->FindTXXXFrame("#Telvane2 ReleaseType")->SetContent("2");
    // The same tag saved again: the changed release type now leaves TCMP out.
    EXPECT_EQ(Load(tag.SaveToBytes())->GetContentByKey("TCMP"), "");
}

TEST(ID3v2Tag, PicturesAreReorderedFrontCoverFirst)
{
    TOSKAudioFileID3v2TagClass tag;
    // Added as types 8, 0 and 3; read back, the front cover (3) comes first and the others keep
    // their order.
    for (const quint8 type : {8, 0, 3}) {
        auto picture = std::make_unique<TOSKID3v2AttachedPictureField>(type, QString::number(type));
        picture->SetMIMEType("image/png");
        picture->SetData(QByteArray(100, static_cast<char>(type)));
        tag.AddTagItem(std::move(picture));
    }
    tag.ID3v2Iterator()->UpdateFieldLinks();
    const auto reread = Load(tag.SaveToBytes());
    ASSERT_EQ(reread->ID3v2Iterator()->APICCount(), 3);
    EXPECT_EQ(reread->ID3v2Iterator()->APICItem(0)->PictureType(), 3);
    EXPECT_EQ(reread->ID3v2Iterator()->APICItem(1)->PictureType(), 0);
    EXPECT_EQ(reread->ID3v2Iterator()->APICItem(2)->PictureType(), 8);
}

TEST(ID3v2Tag, TagLevelOperations)
{
    // Two COMMs, one with an empty description and one MusicMatch_Tempo, only one of which counts
    // as native; two Telvane TXXX frames, one PRIV, a PCNT of 7 and a 100-byte picture.
    const QByteArray frames = Frame("COMM", QByteArray(1, '\0') + "eng" + '\0' + "native")
        + Frame("COMM", QByteArray(1, '\0') + "eng" + "MusicMatch_Tempo" + '\0' + "fast")
        + Frame("TXXX", Latin1Text(QByteArray("#Telvane Comment\0c", 18)))
        + Frame("TXXX", Latin1Text(QByteArray("#Telvane Rating\0" "51", 18)))
        + Frame("PRIV", QByteArray("owner\0data", 10)) + Frame("PCNT", BigEndian32(7))
        + Frame("APIC", Picture23(100));
    auto tag = Load(Tag(3, frames));
    TID3v2TagIterator* iterator = tag->ID3v2Iterator();
    EXPECT_EQ(tag->PCNTValue(), 7u);
    // SetPCNT(-1) adds one play to the stored count, 7 to 8.
    tag->SetPCNT(-1);
    EXPECT_EQ(tag->PCNTValue(), 8u);
    EXPECT_EQ(iterator->NumberOfNativeComments(), 1);
    // ClearComments(true) removes one of the two COMMs; ClearComments(false) further down removes
    // the rest.
    tag->ClearComments(true);
    EXPECT_EQ(iterator->COMMCount(), 1);
    tag->DeleteTelvaneComment();
    EXPECT_EQ(iterator->FindTXXXFrame("#Telvane Comment"), nullptr);
    tag->DeleteTelvaneRatingTXXX();
    EXPECT_EQ(iterator->TXXXCount(), 0);
    EXPECT_EQ(iterator->PRIVCount(), 1);
    tag->ClearPRIV();
    EXPECT_EQ(iterator->PRIVCount(), 0);
    tag->ClearPictures();
    EXPECT_EQ(iterator->APICCount(), 0);
    // After ClearPCNT the count is 0, and neither -1 nor -5 creates a PCNT frame from it.
    tag->ClearPCNT();
    EXPECT_EQ(tag->PCNTValue(), 0u);
    tag->SetPCNT(-1); // one more play of an uncounted file is still no count
    EXPECT_EQ(tag->PCNTValue(), 0u);
    EXPECT_EQ(tag->ItemByKey("PCNT"), nullptr);
    tag->SetPCNT(-5);
    EXPECT_EQ(tag->ItemByKey("PCNT"), nullptr);
    tag->ClearComments(false);
    EXPECT_EQ(iterator->COMMCount(), 0);
    // Clear empties the frame list and the tag no longer reports existing.
    tag->Clear();
    EXPECT_FALSE(tag->Exists());
    EXPECT_EQ(tag->TagList().Count(), 0);
}

TEST(ID3v2Tag, ConvertITunesTags)
{
    TOSKAudioFileID3v2TagClass tag;
    tag.SetTextFrame("TPE1", "Artist");
    tag.SetTextFrame("TIT2", "Title");
    tag.AddTagItem(std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", "#Telvane2 AlbumArtist", "Band"));
    tag.AddTagItem(std::make_unique<TOSKID3v2AttachedPictureField>(3, ""));
    tag.ID3v2Iterator()->UpdateFieldLinks();
    // Moves the album artist from the TXXX into TPE2 and gives the picture without description the
    // text "Artist - Title".
    tag.ConvertITunesTags();
    EXPECT_EQ(tag.GetContentByKey("TPE2"), "Band");
    EXPECT_EQ(tag.ID3v2Iterator()->APICItem(0)->Description(), "Artist - Title");
}

TEST(ID3v2Tag, PicturesOutliveTheReadBufferAndTheTag)
{
    // Tags read one after another reuse the read buffer; pictures share the buffer they came in.
    const auto fileWith = [](char AFill, bool APicture) {
        // A three-character title and, for a and c, a 100-byte picture filled with the same
        // character.
        QByteArray frames = Frame("TIT2", Latin1Text(QByteArray(3, AFill)));
        if (APicture)
            frames += Frame("APIC", QByteArray(1, '\0') + "image/png" + '\0' + '\x03' + '\0' + QByteArray(100, AFill));
        return Tag(3, frames, 50);
    };
    QByteArray data;
    {
        std::vector<std::unique_ptr<TOSKAudioFileID3v2TagClass>> tags;
        for (const auto& [fill, picture] : {std::pair{'a', true}, std::pair{'b', false}, std::pair{'c', true},
                                            std::pair{'d', false}}) {
            // bytes and buffer end with each iteration, so later checks see only what the tags
            // hold; the files without pictures sit between, so later loads reuse the buffer the
            // earlier pictures came from.
            QByteArray bytes = fileWith(fill, picture);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            tags.push_back(std::make_unique<TOSKAudioFileID3v2TagClass>());
            tags.back()->LoadFromStream(buffer, "x.mp3", 0, soBeginning);
        }
        EXPECT_EQ(tags[0]->ID3v2Iterator()->APICItem(0)->Data(), QByteArray(100, 'a'));
        EXPECT_EQ(tags[1]->GetContentByKey("TIT2"), "bbb");
        // DataView is checked as well as Data, on the picture of the third load.
        EXPECT_EQ(tags[2]->ID3v2Iterator()->APICItem(0)->DataView(), QByteArray(100, 'c'));
        EXPECT_EQ(tags[3]->GetContentByKey("TIT2"), "ddd");
        // The copy taken here is checked after the block, when every tag has been destroyed.
        data = tags[0]->ID3v2Iterator()->APICItem(0)->Data();
    }
    EXPECT_EQ(data, QByteArray(100, 'a'));
}

} // namespace
