/*
 * Tests the abstract tag model through the smallest concrete subclasses, plus the byte stream, the
 * sync-safe and unsynchronisation helpers, and the Windows-1252 code page. TPlainTextField and
 * TPlainValueField only name themselves, and TPlainTag answers every abstract query with a
 * constant. So what these tests check is behaviour inherited from the base classes: existence
 * rules, text and XML output, key lookup, iteration and ownership in the field list. TPlainTag
 * must install its iterator over FTagList in its constructor, or TagIterator() has nothing to
 * walk.
 */
#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/model/OSKAnsiCodePageUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"

#include <gtest/gtest.h>

namespace {

// The smallest concrete text and value fields: the abstract model is what is under test.
class TPlainTextField : public TOSKAbstractTextField
{
public:
    using TOSKAbstractTextField::TOSKAbstractTextField;
    void LoadFromStream(TOSKByteStream&, bool) override {}
    void SaveToStream(TOSKByteStream&) override {}
    QString ClassName() const override { return "TPlainTextField"; }
};

class TPlainValueField : public TOSKAbstractValueField
{
public:
    using TOSKAbstractValueField::TOSKAbstractValueField;
    void LoadFromStream(TOSKByteStream&, bool) override {}
    void SaveToStream(TOSKByteStream&) override {}
    QString ClassName() const override { return "TPlainValueField"; }
};

class TPlainTag : public TOSKAbstractTagClass
{
public:
    // The iterator walks FTagList; without this call TagIterator() has no list to walk.
    TPlainTag() { SetTagIterator(std::make_unique<TAbstractTagIterator>(&FTagList)); }
    QString GetVersion() const override { return "1.0"; }
    int GetSize() const override { return 0; }
    void LoadFromStream(QIODevice&, const QString&, qint64, TOSKSeekOrigin) override {}
    void SaveToStream(QIODevice&) override {}
    QString GetContentByKey(const QString&) const override { return QString(); }
    int GetContentByKeyAsInteger(const QString&) const override { return -1; }
    bool GetIsEmpty() const override { return false; }

    TPlainTextField* AddText(const QByteArray& AKey, const QString& AContent)
    {
        // The meaning of the second constructor argument is not shown; the tests only use it as
        // given.
        auto field = std::make_unique<TPlainTextField>(AKey, true);
        field->SetValue(AContent);
        // Add takes ownership and returns the stored field as a base pointer, cast back to the
        // type just created.
        return static_cast<TPlainTextField*>(FTagList.Add(std::move(field)));
    }
};

TEST(AbstractTagTypes, ValueFieldExistsOnlyAboveZero)
{
    struct Case { QString Text; int Content; bool Exists; };
    // Content parses the text, and text that is not a number gives -1. GetExists is true only for
    // values above zero, so 0, -5 and -1 all count as absent.
    const Case cases[] = {{"12", 12, true}, {"0", 0, false}, {"-5", -5, false}, {"abc", -1, false}, {"", -1, false}};
    for (const Case& c : cases) {
        TPlainValueField field("Year");
        field.SetValueAsString(c.Text);
        EXPECT_EQ(field.Content(), c.Content) << c.Text.toStdString();
        EXPECT_EQ(field.GetExists(), c.Exists) << c.Text.toStdString();
    }
}

TEST(AbstractTagTypes, TextOutputs)
{
    TPlainTextField text("tit2");
    text.SetValue("A & B");
    // Exists is printed as -1 when true and as 0 when false. ToXML upper-cases the key, escapes
    // "&" and indents by two spaces.
    EXPECT_EQ(text.ToString(), "Key: tit2, Content: A & B, Class: TPlainTextField, Exists: -1");
    EXPECT_EQ(text.ToXML(), "  <TagField name=\"TIT2\" content=\"A &amp; B\"/>");
    text.SetValue("");
    // A field without content produces no XML at all.
    EXPECT_EQ(text.ToXML(), "");
    EXPECT_TRUE(text.ToString().endsWith("Exists: 0"));

    TPlainValueField value("Track");
    value.SetValue(7);
    EXPECT_EQ(value.ToString(), "Key: Track, Content: 7, Class: TPlainValueField, Exists: -1");
    EXPECT_EQ(value.ToXML(), "  <TagField name=\"TRACK\" content=\"7\"/>");
    value.SetValue(0);
    // A value of 0 does not exist, so no XML is written.
    EXPECT_EQ(value.ToXML(), "");
}

TEST(AbstractTagTypes, LookupIsCaseInsensitiveAndFindsTheFirst)
{
    TPlainTag tag;
    tag.AddText("TALB", "Album");
    TPlainTextField* first = tag.AddText("TIT2", "One");
    tag.AddText("TIT2", "Two");
    // TALB is at index 0, so the first TIT2 is at 1; the second TIT2 is never returned.
    EXPECT_EQ(tag.IndexOfKey("tit2"), 1);
    EXPECT_EQ(tag.ItemByKey("tit2"), first);
    EXPECT_EQ(tag.TagIterator()->GetIteratorItemByKey("Tit2"), first);
    EXPECT_TRUE(tag.TagIterator()->ItemExists("talb"));
    EXPECT_FALSE(tag.TagIterator()->ItemExists("TPE1"));
}

TEST(AbstractTagTypes, EmptyTagHasNothingToFindOrIterate)
{
    TPlainTag tag;
    EXPECT_EQ(tag.IndexOfKey("TIT2"), -1);
    EXPECT_EQ(tag.ItemByKey("TIT2"), nullptr);
    tag.TagIterator()->First();
    EXPECT_FALSE(tag.TagIterator()->HasNextItem());
    // Asking for index 0 of an empty list gives null rather than failing.
    EXPECT_EQ(tag.TagIterator()->GetItem(0), nullptr);
}

TEST(AbstractTagTypes, IteratorWalksInOrderAndContinuesWithoutFirst)
{
    TPlainTag tag;
    tag.AddText("A", "1");
    tag.AddText("B", "2");
    tag.AddText("C", "3");
    TAbstractTagIterator* iterator = tag.TagIterator();
    iterator->First();
    ASSERT_TRUE(iterator->HasNextItem());
    EXPECT_EQ(iterator->GetNextItem()->Key(), "A");
    // Without First the cursor goes on from where it stands.
    EXPECT_EQ(iterator->GetNextItem()->Key(), "B");
    EXPECT_EQ(iterator->GetNextItem()->Key(), "C");
    EXPECT_FALSE(iterator->HasNextItem());
    EXPECT_EQ(iterator->Count(), 3);
}

TEST(AbstractTagTypes, FieldListOwnsOnlyWhatItWasGiven)
{
    TOSKTagFieldList list;
    TPlainTextField outside("OUT");
    // AddReference keeps a pointer without taking ownership, while Add owns its field.
    list.AddReference(&outside);
    list.Add(std::make_unique<TPlainTextField>("OWN"));
    // Extract hands the owned field at index 1 back to the caller and removes it from the list.
    std::unique_ptr<TOSKAbstractTagField> taken = list.Extract(1);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Key(), "OWN");
    EXPECT_EQ(list.Count(), 1);
    list.Clear();  // must not destroy the field it only refers to
    EXPECT_EQ(outside.Key(), "OUT");
}

TEST(ByteStream, ReadsStopAtTheEnd)
{
    TOSKByteStream stream(QByteArray("abc\0de", 6));
    // ReadTerminated also consumes the NUL, which is why the position is 4 and not 3.
    EXPECT_EQ(stream.ReadTerminated(), "abc");
    EXPECT_EQ(stream.Position(), 4);
    // Reads are clamped to what is left: asking for 100 bytes returns the 2 that remain, and
    // ReadByte past the end gives -1.
    EXPECT_EQ(stream.ReadBytes(100), "de");
    EXPECT_EQ(stream.ReadByte(), -1);
    EXPECT_EQ(stream.ReadBytes(-3), "");
    // Seek clamps to the range 0 to the stream's length, 6 here.
    stream.Seek(-10);
    EXPECT_EQ(stream.Position(), 0);
    stream.Seek(1000);
    EXPECT_EQ(stream.Position(), 6);
    EXPECT_EQ(stream.ReadTerminated(), "");
}

TEST(ByteStream, SyncSafeAndUnsynchronisation)
{
    // Sync-safe numbers use 7 bits per byte: 4096 = 32 × 128, so the bytes are 00 00 20 00.
    // 0x0FFFFFFF is the largest value that 28 bits hold.
    EXPECT_EQ(EncodeSyncSafe(4096), QByteArray::fromHex("00002000"));
    EXPECT_EQ(DecodeSyncSafe(QByteArray::fromHex("00002000")), 4096u);
    EXPECT_EQ(DecodeSyncSafe(EncodeSyncSafe(0x0FFFFFFF)), 0x0FFFFFFFu);
    // Each 00 after an FF is removed: ff 00 e0 becomes ff e0, and ff 00 00 becomes ff 00, leaving
    // ff e0 ff 00 ff.
    EXPECT_EQ(RemoveUnsynchronisation(QByteArray::fromHex("ff00e0ff0000ff")), QByteArray::fromHex("ffe0ff00ff"));
}

TEST(AnsiCodePage, Windows1252BothWays)
{
    const QByteArray bytes = QByteArray::fromHex("80e9ff9f41");
    const QString text = TOSKAnsiCodePage::ToUnicode(bytes);
    EXPECT_EQ(text, QString::fromUtf8("€éÿŸA"));
    EXPECT_EQ(TOSKAnsiCodePage::FromUnicode(text), bytes);
    // A character that has no Windows-1252 byte is written as "?".
    EXPECT_EQ(TOSKAnsiCodePage::FromUnicode(QString::fromUtf8("日")), "?");
}

} // namespace
