/*
 * Tests the ID3v2 frame classes one at a time. Frame bodies are built by hand, read through
 * ReadFrame as the tag reader would read them, and their parsed parts are checked. Frames are then
 * written with ToBytes under several save modes and compared byte for byte: the first 10 bytes are
 * the header and the body follows. Further cases cover picture files written to disk, lookups
 * through the tag iterator, genre translation, and the text and XML outputs.
 */
#include "ID3v2TestBytes.h"

#include "taglib/id3v2/frames/OSKAudioFileID3v2PCNTFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2WebFrameUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ID3v2TestBytes;

namespace {

// Reads one frame body the way the tag reader hands it over.
template <class TFrame>
std::unique_ptr<TFrame> ReadFrame(const QByteArray& AKey, const QByteArray& ABody, bool AUnsync = false)
{
    // Only the key and the body size are set in the header; the frame reads FSize bytes of the
    // stream.
    TID3v2FrameHeader header(AKey);
    header.FSize = ABody.size();
    auto frame = std::make_unique<TFrame>(header);
    TOSKByteStream stream(ABody);
    frame->LoadFromStream(stream, AUnsync);
    EXPECT_EQ(stream.Position(), ABody.size()) << "a frame reads exactly its body";
    return frame;
}

// Writes each 16-bit unit low byte first, after the FF FE mark unless ABom is false.
QByteArray UTF16LE(const QString& AText, bool ABom = true)
{
    QByteArray bytes = ABom ? QByteArray("\xFF\xFE") : QByteArray();
    for (const QChar c : AText) {
        bytes += static_cast<char>(c.unicode() & 0xFF);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    return bytes;
}

// The big-endian form: an FE FF mark, then each unit high byte first.
QByteArray UTF16BE(const QString& AText)
{
    QByteArray bytes("\xFE\xFF");
    for (const QChar c : AText) {
        bytes += static_cast<char>(c.unicode() >> 8);
        bytes += static_cast<char>(c.unicode() & 0xFF);
    }
    return bytes;
}

TEST(ID3v2Frames, TextEncodings)
{
    const QString japanese = QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC");
    struct Case { const char* Name; QByteArray Body; QString Text; };
    // The first body byte selects the encoding: 0 ANSI, 1 UTF-16 with a mark, 2 big-endian UTF-16
    // without a mark, 3 UTF-8. Any other value reads as empty text. Under encoding 1 with no mark,
    // the bytes are read big-endian. A zero inside the text is kept as a separator between values,
    // and a final zero is dropped.
    const Case cases[] = {
        {"ANSI is Windows-1252", QByteArray("\x00\x80 caf\xe9", 7), QString::fromUtf8("\xE2\x82\xAC caf\xC3\xA9")},
        {"UTF-16 with BOM", QByteArray(1, '\x01') + UTF16LE(japanese), japanese},
        {"UTF-16 big-endian ASCII with BOM", QByteArray(1, '\x01') + UTF16BE("Plain"), "Plain"},
        {"UTF-16 big-endian non-ASCII", QByteArray(1, '\x01') + UTF16BE(japanese), japanese},
        {"big-endian without BOM", QByteArray("\x01\x00P\x00l\x00n", 7), "Pln"},
        {"UTF-8", QByteArray(1, '\x03') + japanese.toUtf8(), japanese},
        {"encoding 2 is big-endian without BOM", QByteArray(1, '\x02') + UTF16BE(japanese).mid(2), japanese},
        {"unknown encoding", QByteArray("\x07zzz", 4), ""},
        {"only the encoding byte", QByteArray(1, '\x01'), ""},
        {"values stay apart, blanks stay", QByteArray("\x00 a\x00" "b\n", 6), QString(" a") + QChar(0) + "b\n"},
        {"a terminator is no part of the value", QByteArray("\x00 a \x00", 5), " a "},
    };
    for (const Case& c : cases) {
        const auto frame = ReadFrame<TOSKID3v2TextField>("TIT2", c.Body);
        EXPECT_EQ(frame->Content(), c.Text) << c.Name;
        // A frame counts as present exactly when its text is not empty.
        EXPECT_EQ(frame->GetExists(), !c.Text.isEmpty()) << c.Name;
    }
    // Encoding 2 is kept as read, while 4, outside the known values, is reported as 255.
    EXPECT_EQ(ReadFrame<TOSKID3v2TextField>("TIT2", QByteArray(1, '\x02') + "ab")->TextEncoding(), 2);
    EXPECT_EQ(ReadFrame<TOSKID3v2TextField>("TIT2", QByteArray(1, '\x04') + "ab")->TextEncoding(), 255);
    // List frames keep the zero characters between their entries.
    EXPECT_EQ(ReadFrame<TOSKID3v2TextField>("TIPL", QByteArray("\x00mix\x00" "Ann", 8))->Content(),
              QString::fromLatin1("mix\0Ann", 7));
}

TEST(ID3v2Frames, MisreadUnsynchronisedUTF16IsRecovered)
{
    // An 8-bit frame that really holds a data-length indicator and unsynchronised UTF-16.
    const QByteArray body = QByteArray("\x00\x00\x00\x05\x01\xFF\x00\xFE", 8) + QByteArray("A\x00" "B\x00", 4);
    // After the four length bytes come encoding 1, the mark FF FE with a zero after FF, and "AB"
    // in little-endian UTF-16. The reader must skip the length and drop that zero to give "AB".
    EXPECT_EQ(ReadFrame<TOSKID3v2TextField>("TIT2", body)->Content(), "AB");
}

TEST(ID3v2Frames, BPMRules)
{
    struct Case { QByteArray Text; QString Loaded; bool Exists; };
    // 12000 reads as 120, a fraction is cut (128.5 gives 128) and blanks are trimmed. Text that is
    // not a number, and "0.5" (which keeps its text), count as absent.
    const Case cases[] = {{"12000", "120", true}, {"128.5", "128", true}, {"", "", false}, {"abc", "", false},
                          {"95", "95", true},      {"0.5", "0.5", false},  {" 140 ", "140", true}};
    for (const Case& c : cases) {
        const auto frame = ReadFrame<TOSKID3v2TextField>("TBPM", Latin1Text(c.Text));
        EXPECT_EQ(frame->Content(), c.Loaded) << c.Text.constData();
        EXPECT_EQ(frame->GetExists(), c.Exists) << c.Text.constData();
    }
    TOSKID3v2TextField bpm("TBPM", "120");
    // With tmSavePCDJBPM the value is written times 100, and the field keeps the written form as
    // its content.
    EXPECT_EQ(bpm.ToBytes(tmSavePCDJBPM).mid(10), QByteArray("\x00" "12000", 6));
    EXPECT_EQ(bpm.Content(), "12000");
}

TEST(ID3v2Frames, TextFrameWriting)
{
    TOSKID3v2TextField title("TIT2", QString::fromUtf8("Caf\xC3\xA9"));
    // With no modes the frame is ANSI: the header "TIT2", size 5 (the encoding byte plus four text
    // bytes) and two flag bytes, then encoding 0 with é as one byte.
    EXPECT_EQ(title.ToBytes({}), QByteArray("TIT2\x00\x00\x00\x05\x00\x00\x00" "Caf\xE9", 15));
    // tmSaveUnicode writes encoding 1 with a little-endian mark, and FrameSize then gives the body
    // length without the 10 header bytes.
    const QByteArray unicode = title.ToBytes(tmSaveUnicode);
    EXPECT_EQ(unicode.mid(10), QByteArray(1, '\x01') + UTF16LE(QString::fromUtf8("Caf\xC3\xA9")));
    EXPECT_EQ(title.FrameSize(), unicode.size() - 10);
    // Saved with no modes, a TDRC frame is written under TYER, and the field takes that key.
    TOSKID3v2TextField date("TDRC", "2004");
    EXPECT_TRUE(date.ToBytes({}).startsWith("TYER"));
    EXPECT_EQ(date.Key(), "TYER");
}

TEST(ID3v2Frames, CommentLanguageAndDescription)
{
    struct Case { const char* Name; QByteArray Body; QString Language; QString Description; QString Content; };
    // The body is the encoding byte, three language bytes, a description ending in a zero as wide
    // as the encoding's units, then the text. A language of zero bytes empties the whole frame. A
    // body with no room for a language gives an empty language and the text as both description
    // and content.
    const Case cases[] = {
        {"plain", QByteArray("\x00" "engdesc\x00text", 13), "eng", "desc", "text"},
        {"language of zero bytes", QByteArray("\x00\x00\x00\x00" "desc\x00text", 13), "", "", ""},
        {"single zero byte for the language", QByteArray("\x00\x00" "text", 6), "", "text", "text"},
        {"UTF-16 without description",
         QByteArray("\x01" "eng\x00\x00", 6) + UTF16LE("note"), "eng", "", "note"},
        {"UTF-16 with description",
         QByteArray("\x01" "eng", 4) + UTF16LE("d") + QByteArray(2, '\0') + UTF16LE("note"), "eng", "d", "note"},
        {"UTF-8", QByteArray("\x03" "fra", 4) + QString::fromUtf8("\xC3\xA9t\xC3\xA9").toUtf8() + '\0' + "x", "fra",
         QString::fromUtf8("\xC3\xA9t\xC3\xA9"), "x"},
    };
    for (const Case& c : cases) {
        const auto frame = ReadFrame<TOSKID3v2CommentField>("COMM", c.Body);
        EXPECT_EQ(QString::fromLatin1(frame->Language()), c.Language) << c.Name;
        EXPECT_EQ(frame->Description(), c.Description) << c.Name;
        EXPECT_EQ(frame->Content(), c.Content) << c.Name;
    }
    // An empty language is written as "ENG".
    TOSKID3v2CommentField comment("", "x", "");
    // The six body bytes are encoding 0, "ENG", the zero that ends an empty description, and "x".
    EXPECT_EQ(comment.ToBytes({}).mid(10), QByteArray("\x00" "ENG\x00x", 6));
    EXPECT_EQ(comment.FrameSize(), 6);
}

TEST(ID3v2Frames, CommentKinds)
{
    // The description decides the kind. The second kind also needs the language "XXX", so "deu"
    // fails, and an empty description is native.
    EXPECT_TRUE(TOSKID3v2CommentField("MusicMatch_Mood", "x").IsMusicMatch());
    EXPECT_TRUE(TOSKID3v2CommentField("Songs-DB_Custom1", "x", "XXX").IsMediaMonkey());
    EXPECT_FALSE(TOSKID3v2CommentField("Songs-DB_Custom1", "x", "deu").IsMediaMonkey());
    EXPECT_TRUE(TOSKID3v2CommentField("Catalog Number", "x").IsCatalogNumber());
    EXPECT_TRUE(TOSKID3v2CommentField("", "x").IsNative());
}

TEST(ID3v2Frames, UserTextPresence)
{
    struct Case { QString Description; QString Content; bool Exists; };
    // Presence depends on the description. The rating and release-type entries holding "0" are
    // absent, the album-id entry is absent even with content, and an empty TXXX description is
    // absent. Otherwise any non-empty content is present.
    const Case cases[] = {{"#Telvane Rating", "0", false},  {"#Telvane Rating", "51", true},
                          {"#Telvane2 ReleaseType", "0", false}, {"#Telvane2 AlbumID", "x", false},
                          {"", "x", false}, {"MOOD", "", false}, {"MOOD", "calm", true}};
    for (const Case& c : cases)
        EXPECT_EQ(TOSKID3v2TXXXWXXXField("TXXX", c.Description, c.Content).GetExists(), c.Exists)
            << c.Description.toStdString() << "=" << c.Content.toStdString();
    // A WXXX frame with an empty description still counts when it holds a URL.
    EXPECT_TRUE(TOSKID3v2TXXXWXXXField("WXXX", "", "http://x").GetExists());
}

TEST(ID3v2Frames, UserTextReading)
{
    struct Case { const char* Name; QByteArray Body; QString Description; QString Content; };
    // The body is the encoding byte, a description with its terminator, then the value. Blanks in
    // the value stay and a closing UTF-16 terminator is dropped. A body too short for any UTF-16
    // text empties both parts, and with no terminator all the text goes to the description.
    const Case cases[] = {
        {"ANSI, blanks kept", QByteArray("\x00" "key\x00 value ", 12), "key", " value "},
        {"UTF-8", QByteArray("\x03k\xC3\xA9\x00v\xC3\xA9", 8), QString::fromUtf8("k\xC3\xA9"), QString::fromUtf8("v\xC3\xA9")},
        {"UTF-16", QByteArray(1, '\x01') + UTF16LE("key") + QByteArray(2, '\0') + UTF16LE("value"), "key", "value"},
        {"UTF-16 value with terminator",
         QByteArray(1, '\x01') + UTF16LE("k") + QByteArray(2, '\0') + UTF16LE("v") + QByteArray(2, '\0'), "k", "v"},
        {"UTF-16 too short", QByteArray("\x01\xFF\xFE", 3), "", ""},
        {"no terminator", QByteArray("\x00" "key", 4), "key", ""},
    };
    for (const Case& c : cases) {
        const auto frame = ReadFrame<TOSKID3v2TXXXWXXXField>("TXXX", c.Body);
        EXPECT_EQ(frame->Description(), c.Description) << c.Name;
        EXPECT_EQ(frame->Content(), c.Content) << c.Name;
    }
    TOSKID3v2TXXXWXXXField user("TXXX", "d", "v");
    // The written body is the encoding byte, the description, one zero and the value, with no
    // closing zero.
    EXPECT_EQ(user.ToBytes({}).mid(10), QByteArray("\x00" "d\x00v", 4));
    EXPECT_EQ(user.ToBytes(tmSaveUnicode).mid(10),
              QByteArray(1, '\x01') + UTF16LE("d") + QByteArray(2, '\0') + UTF16LE("v"));
}

TEST(ID3v2Frames, LyricsGetADescriptionAndLanguage)
{
    TOSKID3v2USLTField lyrics("", "la la", "");
    // ToBytes fills an empty description and language with a fixed text and "ENG", and the field
    // keeps them afterwards.
    const QByteArray bytes = lyrics.ToBytes({});
    EXPECT_EQ(lyrics.Description(), "Generated by Telvane Music Manager");
    EXPECT_EQ(lyrics.Language(), "ENG");
    EXPECT_EQ(bytes.mid(10), QByteArray("\x00" "ENGGenerated by Telvane Music Manager\x00la la", 44));
    // Reading the written body back gives the lyrics unchanged.
    EXPECT_EQ(ReadFrame<TOSKID3v2USLTField>("USLT", bytes.mid(10))->Content(), "la la");
    // The line breaks stay as the writer made them.
    EXPECT_EQ(ReadFrame<TOSKID3v2USLTField>("USLT", QByteArray("\x00" "eng\x00" "a\nb\rc", 10))->Content(),
              "a\nb\rc");
}

TEST(ID3v2Frames, PopularimeterAndCounters)
{
    // The body is an email up to a zero, one rating byte and the counter bytes; this particular
    // email name is reported as "Default".
    auto rating = ReadFrame<TOSKID3v2POPMField>("POPM", QByteArray("Telvane Music Manager\x00\xCC\x00\x00\x00\x02", 27));
    EXPECT_EQ(rating->Email(), "Default");
    EXPECT_EQ(rating->Rating(), 0xCC);
    EXPECT_EQ(rating->Counter(), QByteArray("\x00\x00\x00\x02", 4));
    // An FF FE mark before the email is skipped.
    rating = ReadFrame<TOSKID3v2POPMField>("POPM", QByteArray("\xFF\xFE" "a@b\x00\x33", 7));
    EXPECT_EQ(rating->Email(), "a@b");
    EXPECT_EQ(rating->Rating(), 0x33);
    // A rating of 0 counts as absent.
    EXPECT_FALSE(TOSKID3v2POPMField("x", 0).GetExists());
    // Blanks around the email are trimmed before writing, followed by a zero and rating 51 (0x33).
    EXPECT_EQ(TOSKID3v2POPMField(" Default ", 51).ToBytes({}).mid(10), QByteArray("Default\x00\x33", 9));

    // The counter is written as 4 big-endian bytes, so 258 becomes 00 00 01 02.
    TOSKID3v2PCNTField counter(258);
    EXPECT_EQ(counter.ToBytes({}), QByteArray("PCNT\x00\x00\x00\x04\x00\x00\x00\x00\x01\x02", 14));
    TID3v2FrameHeader header("PCNT");
    header.FSize = 4;
    // Reading stops after FSize, 4 bytes, and leaves "rest" in the stream.
    TOSKID3v2PCNTField read(header);
    TOSKByteStream stream(QByteArray("\x00\x00\x01\x02rest", 8));
    read.LoadFromStream(stream, false);
    EXPECT_EQ(read.Counter(), 258u);
    EXPECT_EQ(stream.Position(), 4);
}

TEST(ID3v2Frames, UniqueFileIdentifierAndURL)
{
    // The owner runs up to a zero and the rest is the identifier; an empty identifier counts as
    // absent.
    const auto identifier = ReadFrame<TOSKID3v2UFIDField>("UFID", QByteArray("http://musicbrainz.org\x00id-1", 27));
    EXPECT_EQ(identifier->OwnerID(), "http://musicbrainz.org");
    EXPECT_EQ(identifier->Content(), "id-1");
    EXPECT_FALSE(TOSKID3v2UFIDField("owner", "").GetExists());
    // A URL frame body is the bare URL with no encoding byte, and it is written back the same way.
    const auto url = ReadFrame<TOSKID3v2WebField>("WOAR", "http://example.org");
    EXPECT_EQ(url->URL(), "http://example.org");
    EXPECT_EQ(url->ToBytes({}).mid(10), "http://example.org");
}

// The APIC body is the encoding byte, the MIME type with a zero, picture type 3, the description
// (whose terminator the caller supplies) and the data.
QByteArray PictureBody(quint8 AEncoding, const QByteArray& AMIME, const QByteArray& ADescription, const QByteArray& AData)
{
    return QByteArray(1, static_cast<char>(AEncoding)) + AMIME + '\0' + '\x03' + ADescription + AData;
}

TEST(ID3v2Frames, PictureReading)
{
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) + QByteArray(100, 'j');
    const QByteArray png = QByteArray("\x89PNG", 4) + QByteArray(100, 'p');
    struct Case { const char* Name; QByteArray Body; QByteArray MIME; QString Description; QByteArray Data; };
    // The data's leading bytes override the MIME type when they show GIF or JFIF. JPEG data right
    // after the type still parses with an empty description. Type 0x63 is out of range.
    const Case cases[] = {
        {"plain", PictureBody(0, "image/png", QByteArray("front\0", 6), png), "image/png", "front", png},
        {"UTF-16 description", PictureBody(1, "image/png", UTF16LE("f") + QByteArray(2, '\0'), png), "image/png", "f", png},
        {"UTF-8 description", PictureBody(3, "image/png", QByteArray("\xC3\xA9\0", 3), png), "image/png",
         QString::fromUtf8("\xC3\xA9"), png},
        {"JPEG data right after the type", PictureBody(0, "image/jpeg", QByteArray(), jpeg), "image/jpeg", "", jpeg},
        {"data that says GIF", PictureBody(0, "image/jpeg", QByteArray(1, '\0'), "GIF89a" + png), "image/gif", "",
         "GIF89a" + png},
        {"data that says JFIF", PictureBody(0, "image/bmp", QByteArray(1, '\0'), jpeg), "image/jpeg", "", jpeg},
        {"picture type out of range", QByteArray("\x00image/png\x00\x63\x00", 13) + png, "image/png", "", png},
    };
    for (const Case& c : cases) {
        const auto picture = ReadFrame<TOSKID3v2AttachedPictureField>("APIC", c.Body);
        EXPECT_EQ(picture->MIMEType(), c.MIME) << c.Name;
        EXPECT_EQ(picture->Description(), c.Description) << c.Name;
        EXPECT_EQ(picture->Data(), c.Data) << c.Name;
        EXPECT_TRUE(picture->GetExists()) << c.Name;
    }
    // The out-of-range picture type 0x63 reads back as 0.
    EXPECT_EQ(ReadFrame<TOSKID3v2AttachedPictureField>("APIC", QByteArray("\x00image/png\x00\x63\x00", 13) + png)
                  ->PictureType(), 0);
    // A linked picture holds nothing to keep.
    EXPECT_FALSE(ReadFrame<TOSKID3v2AttachedPictureField>("APIC", PictureBody(0, "-->", "\0", "http://x"))->GetExists());
    EXPECT_FALSE(ReadFrame<TOSKID3v2AttachedPictureField>("APIC", PictureBody(0, "image/png", "\0", QByteArray(64, 'x')))
                     ->GetExists());
}

TEST(ID3v2Frames, PictureWritingSizes)
{
    // Both mode sets write the empty description as one zero byte, so the body is 10 (encoding and
    // MIME), 2 (zero and type), 1 and 100 bytes, or 113. The size field is sync-safe in 2.4 and
    // plain big-endian otherwise.
    for (const TID3v2TagModes modes : {TID3v2TagModes(), TID3v2TagModes(tmSaveUnicode | tmSaveID3v24)}) {
        TOSKID3v2AttachedPictureField picture(3, "");
        picture.SetMIMEType("image/png");
        picture.SetData(QByteArray(100, 'p'));
        const QByteArray bytes = picture.ToBytes(modes);
        EXPECT_EQ(bytes.mid(10, 13), QByteArray("\x00image/png\x00\x03\x00", 13));
        EXPECT_EQ(picture.FrameSize(), bytes.size() - 10);
        EXPECT_EQ(picture.FrameSize(), 10 + 2 + 1 + 100);
        const QByteArray size = bytes.mid(4, 4);
        EXPECT_EQ(modes.testFlag(tmSaveID3v24) ? DecodeSyncSafe(size) : static_cast<quint32>(size.toHex().toUInt(nullptr, 16)),
                  static_cast<quint32>(picture.FrameSize()));
    }
}

TEST(ID3v2Frames, PictureFileNamesStayInTheirFolder)
{
    QTemporaryDir root;
    const QString folder = root.filePath("pictures");
    QDir().mkpath(folder);
    struct Case { QString Description; QString Name; };
    // Characters that could leave the folder or are not allowed in names are replaced with "_" or
    // dropped. A leading dot goes, only the first line is kept, and "N/A" gets a name built from
    // the index. Each file must land inside the folder and must not start with a dot.
    const Case cases[] = {
        {"Front cover", "Front cover.png"},
        {"../../outside", "____outside.png"},
        {"/etc/passwd", "_etc_passwd.png"},
        {"..", "_.png"},
        {".hidden", "hidden.png"},
        {"a\\b?c\"d<e>|*:", "a_b_c_de.png"},
        {"first line\r\nsecond line", "first line.png"},
        {"N/A", "No Description. (Index 3).png"},
    };
    for (const Case& c : cases) {
        TOSKID3v2AttachedPictureField picture(3, c.Description);
        picture.SetMIMEType("image/png");
        picture.SetData(QByteArray(100, 'p'));
        const QString written = picture.SavePictureToFilename(folder, 2, false, false, QString());
        const QFileInfo info(written);
        EXPECT_EQ(QDir(info.absolutePath()).canonicalPath(), QDir(folder).canonicalPath()) << c.Description.toStdString();
        EXPECT_FALSE(info.fileName().startsWith('.')) << c.Description.toStdString();
        EXPECT_TRUE(info.exists()) << c.Description.toStdString();
        if (!c.Name.isEmpty())
            EXPECT_EQ(info.fileName(), c.Name) << c.Description.toStdString();
    }
    // Nothing may be written into the folder above.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files).size(), 0);
    // The same name twice gives a second file, not an overwrite.
    TOSKID3v2AttachedPictureField picture(3, "Front cover");
    picture.SetMIMEType("image/png");
    picture.SetData(QByteArray(100, 'q'));
    EXPECT_EQ(QFileInfo(picture.SavePictureToFilename(folder, 0, false, false, QString())).fileName(),
              "Copy of Front cover.png");
    // Without a description, a GUID names the file.
    TOSKID3v2AttachedPictureField unnamed(3, "");
    unnamed.SetMIMEType("image/jpeg");
    unnamed.SetData(QByteArray(100, 'q'));
    EXPECT_TRUE(QFileInfo(unnamed.SavePictureToFilename(folder, 0, false, true, QString())).fileName().startsWith('{'));
}

TEST(ID3v2Frames, PictureFromFileAndTypes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("cover.PNG");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(120, 'c'));
    file.close();
    TOSKAudioFileID3v2TagClass tag;
    // A front cover read from a file gets the description "Autocreated" and a MIME type taken from
    // its extension regardless of case; the artist picture gets type 8.
    tag.ID3v2Iterator()->AddAPICFrontFromFile(path);
    tag.ID3v2Iterator()->AddAPICArtistFromFile(path, "");
    ASSERT_EQ(tag.ID3v2Iterator()->APICCount(), 2);
    EXPECT_EQ(tag.ID3v2Iterator()->APICItem(0)->Description(), "Autocreated");
    EXPECT_EQ(tag.ID3v2Iterator()->APICItem(0)->MIMEType(), "image/png");
    EXPECT_EQ(tag.ID3v2Iterator()->APICItem(1)->PictureType(), 8);
    EXPECT_EQ(tag.TagList().Count(), 2);
    // A second front cover replaces the first one's data.
    tag.ID3v2Iterator()->AddAPICFrontFromFile(folder.filePath("missing.png"));
    EXPECT_EQ(tag.ID3v2Iterator()->APICCount(), 2);
    EXPECT_TRUE(tag.ID3v2Iterator()->APICItem(0)->Data().isEmpty());
    // A type number with no name gives "Other", and MIME lookups ignore case.
    EXPECT_EQ(TOSKID3v2AttachedPictureField::PictureTypeName(3), "Cover (front)");
    EXPECT_EQ(TOSKID3v2AttachedPictureField::PictureTypeName(42), "Other");
    EXPECT_EQ(TOSKID3v2AttachedPictureField::MIMETypeToExtension("IMAGE/JPEG"), "jpg");
    EXPECT_EQ(TOSKID3v2AttachedPictureField::ExtensionToMIMEType("bmp"), "image/bitmap");
}

TEST(ID3v2Frames, IteratorLookupsAndLinks)
{
    TOSKAudioFileID3v2TagClass tag;
    tag.AddTagItem(std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", "MusicBrainz Album Id", "a"));
    tag.AddTagItem(std::make_unique<TOSKID3v2TXXXWXXXField>("WXXX", "Shop", "http://shop"));
    tag.AddTagItem(std::make_unique<TOSKID3v2CommentField>("Note", "n"));
    tag.AddTagItem(std::make_unique<TOSKID3v2POPMField>("Default", 51));
    tag.AddTagItem(std::make_unique<TOSKID3v2UFIDField>("http://musicbrainz.org", "id"));
    auto privateFrame = std::make_unique<TOSKID3v2UndefinedField>(QByteArray("PRIV"));
    privateFrame->SetData("x");
    tag.AddTagItem(std::move(privateFrame));
    TID3v2TagIterator* iterator = tag.ID3v2Iterator();
    // The counts stay 0 until UpdateFieldLinks sorts the added items into their lists.
    EXPECT_EQ(iterator->TXXXCount(), 0);
    iterator->UpdateFieldLinks();
    EXPECT_EQ(iterator->TXXXCount(), 1);
    EXPECT_EQ(iterator->WXXXCount(), 1);
    EXPECT_EQ(iterator->PRIVCount(), 1);
    // Lookups by description, email or owner ignore case, and the TXXX lookup does not find WXXX
    // frames.
    EXPECT_NE(iterator->FindTXXXFrame("musicbrainz album id"), nullptr);
    EXPECT_NE(iterator->FindWXXXFrame("SHOP"), nullptr);
    EXPECT_NE(iterator->FindCOMMFrame("note"), nullptr);
    EXPECT_NE(iterator->FindPOPMFrame("DEFAULT"), nullptr);
    EXPECT_NE(iterator->FindUFIDFrame("HTTP://MUSICBRAINZ.ORG"), nullptr);
    EXPECT_EQ(iterator->FindTXXXFrame("Shop"), nullptr);
    // After ClearPRIV, index 0 returns null; ClearTXXX leaves the WXXX frames in place.
    tag.ClearPRIV();
    EXPECT_EQ(iterator->PRIVCount(), 0);
    EXPECT_EQ(iterator->PRIVItem(0), nullptr);
    tag.ClearTXXX();
    EXPECT_EQ(iterator->TXXXCount(), 0);
    EXPECT_EQ(iterator->WXXXCount(), 1);
}

TEST(ID3v2Frames, GenreTranslation)
{
    struct Case { QString Genre; QString Shown; };
    // Numbers in parentheses become genre names joined by ", ", and an unknown number gives
    // nothing. A following text equal to what came before is dropped, while a different one is
    // appended with no separator, as "(31)Trance2" shows. Leading blanks stop the translation and
    // leave only the trimmed text.
    const Case cases[] = {{"(17)", "Rock"},           {"(17)(Fun)", "Rock, Fun"},  {"(17)Rock", "Rock"},
                          {"Jazz", "Jazz"},           {"(17)(8)Rock, Jazz", "Rock, Jazz"},
                          {"(31)Trance2", "TranceTrance2"}, {"(200)", ""},     {"  (0)  ", "(0)"}};
    for (const Case& c : cases)
        EXPECT_EQ(TranslateGenre(c.Genre), c.Shown) << c.Genre.toStdString();
    EXPECT_EQ(TranslateMedia("CD"), "CD");
}

TEST(ID3v2Frames, TextAndXMLOutputs)
{
    // TRCK shows track/total, with total 0 when none is given; TCON is translated, and an empty
    // field gives no XML.
    EXPECT_EQ(TOSKID3v2TextField("TRCK", "5").ToXML(), "  <TagField name=\"TRCK\" content=\"5/0\"/>");
    EXPECT_EQ(TOSKID3v2TextField("TCON", "(17)").ToXML(), "  <TagField name=\"TCON\" content=\"Rock\"/>");
    EXPECT_EQ(TOSKID3v2TextField("TIT2", "").ToXML(), "");
    // A present field shows Exists as -1.
    EXPECT_EQ(TOSKID3v2TextField("TIT2", "a").ToString(), "Key: TIT2, Content: a, Class: TOSKID3v2TextField, Exists: -1");
    // Descriptions are upper-cased in the XML.
    EXPECT_EQ(TOSKID3v2CommentField("note", "c", "eng").ToXML(),
              "  <TagField name=\"COMM\" description=\"NOTE\" content=\"c\"/>");
    // This rating entry is shown under its description without the 2, and the value 4 is shown as
    // 204.
    EXPECT_EQ(TOSKID3v2TXXXWXXXField("TXXX", "#Telvane2 Rating", "4").ToXML(),
              "  <TagField name=\"TXXX\" description=\"#TELVANE RATING\" content=\"204\"/>");
    // An XML value loses its declaration and becomes the element's child content.
    EXPECT_EQ(TOSKID3v2TXXXWXXXField("TXXX", "#Telvane2 MixTag",
                                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><mix/>").ToXML(),
              "  <TagField name=\"TXXX\" description=\"#TELVANE2 MIXTAG\"><mix/></TagField>");
    EXPECT_EQ(TOSKID3v2POPMField("a@b", 51).ToString(),
              "Key: POPM, EMail: a@b, Rating: 51, Counter-len: 0, Class: TOSKID3v2POPMField, Exists: -1");
    TOSKID3v2UndefinedField undefined(QByteArray("PRIV"));
    undefined.SetData("abc");
    // A frame of unknown kind shows only its data length in text and only its key in XML.
    EXPECT_EQ(undefined.ToString(), "Key: PRIV, Datalength: 3, Class: TOSKID3v2UndefinedField, Exists: -1");
    EXPECT_EQ(undefined.ToXML(), "  <TagField name=\"PRIV\"/>");
}

} // namespace
