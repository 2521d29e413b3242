/*
 * Reads and writes the iTunes-style metadata of an MP4 file. LoadFromStream locates the meta atom
 * and reads its body whole. LoadFromMetaBody then takes the first ilst child and turns each item
 * into a typed field through AddItem, converts a numeric genre and relinks the iterator. Setters
 * append to FTagList after PrepareForSave has removed the items they replace. Writing rebuilds the
 * whole meta atom from FTagList: version and flags, a fixed handler, the items with "----" items
 * last, and a free atom sized by PaddingToWrite.
 */
#include "taglib/containers/mp4/OSKM4ATagUnit.h"

#include "taglib/containers/mp4/M4AAtomBytesUnit.h"
#include "taglib/containers/mp4/OSKAudioFileM4APropertyGetterUnit.h"
#include "taglib/containers/mp4/OSKM4ABooleanFieldUnit.h"
#include "taglib/containers/mp4/OSKM4ACustomFieldUnit.h"
#include "taglib/containers/mp4/OSKM4AInt16FieldUnit.h"
#include "taglib/containers/mp4/OSKM4APictureContainerAtomUnit.h"
#include "taglib/containers/mp4/OSKM4ATextFieldUnit.h"
#include "taglib/containers/mp4/OSKM4ATrackNumberFieldUnit.h"
#include "taglib/containers/mp4/OSKM4AUnkownFieldUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2AttachedPictureFrameUnit.h"
#include "taglib/model/genre_class.h"

#include <QIODevice>
#include <QtEndian>

namespace {

// Items with these codes become text fields, and only the first item of each code is kept.
const char* const TextCodes[] = {
    "\xA9nam", "muar", "tit3", "alba", "aART", "remx", "feat", "also", "arso", "tiso", "biog", "orfn", "pref",
    "situ", "stud", "temp", "otit", "mlng", "pose", "sutr", "rely", "astt", "oyer", "agui", "tmed", "curl",
    "owne", "pron", "purl", "tipl", "tmcl", "soaa", "\xA9" "cpy", "\xA9" "day", "\xA9" "ART", "\xA9gen", "labl",
    "\xA9" "alb", "\xA9" "cmt", "\xA9too", "\xA9wrt", "furl", "aurl", "surl", "rurl", "burl", "orch", "cond",
    "lyrt", "olyr", "rnam", "\xA9ope", "\xA9url", "\xA9" "enc", "mood", "ISRC", "cat#", "\xA9grp", "\xA9lyr",
    "puid", "kcf1", "kcf2", "kcf3", "kcf4", "kcf5", "k2ra",
    // Read as well: the keys the canonical properties ask for beside those above, and the sort
    // orders and copyright under the names iTunes gives them.
    "tkey", "soal", "soar", "sonm", "cprt"};

const char* const Int16Codes[] = {"gnre", "obsc", "rtyp", "qual", "tmpo", "rati"};

// The items the hub writes anew, removed first so that the file does not hold them twice;
// furl, burl, rnam, ISRC, cat#, gnre and alba are thereby dropped.
const char* const ReplacedCodes[] = {
    "\xA9nam", "\xA9" "ART", "\xA9" "alb", "gnre", "\xA9" "day", "cpil", "tmpo", "\xA9" "cmt", "\xA9wrt", "trkn",
    "disk", "furl", "aurl", "surl", "rurl", "burl", "orch", "cond", "lyrt", "olyr", "rnam", "labl", "\xA9gen",
    "\xA9ope", "\xA9" "cpy", "\xA9" "enc", "mood", "ISRC", "cat#", "rati", "obsc", "\xA9grp", "\xA9lyr", "covr",
    "\xA9too", "temp", "aART", "rtyp", "tit3", "alba", "feat", "remx", "also", "arso", "tiso", "biog", "orfn",
    "pref", "situ", "stud", "otit", "mlng", "pose", "rely", "qual", "astt", "oyer", "agui", "tmed", "curl",
    "owne", "pron", "purl", "tipl", "tmcl", "kcf1", "kcf2", "kcf3", "kcf4", "kcf5", "k2ra",
    // Written anew as well, so removed too.
    "muar", "soaa", "tkey", "puid", "cprt"};

template <size_t N>
bool Contains(const char* const (&ATable)[N], const QByteArray& AKey)
{
    for (const char* code : ATable)
        if (AKey == code)
            return true;
    return false;
}

// The handler of an iTunes tag: "mdir", made by "appl".
QByteArray HandlerAtom()
{
    // The handler body is 8 zero bytes, the handler type and maker, then 10 zero bytes: 26 bytes,
    // giving a 34-byte atom that PaddingToWrite and MetaDataSize count on.
    QByteArray body(8, '\0');
    body += "mdirappl";
    body += QByteArray(10, '\0');
    return M4AAtomBytes("hdlr", body);
}

quint32 PictureTypeOf(const TOSKID3v2AttachedPictureField& APicture)
{
    // The MIME type decides first, case-insensitively and also accepting "image/jpg"; otherwise
    // the bytes are sniffed, which gives 0 for an unknown format.
    const QByteArray mime = APicture.MIMEType().toLower();
    if (mime == "image/jpeg" || mime == "image/jpg")
        return TPictureDataAtom::JPEGType;
    if (mime == "image/png")
        return TPictureDataAtom::PNGType;
    return TPictureDataAtom::TypeFromData(APicture.DataView());
}

} // namespace

TM4ATag::TM4ATag()
{
    FName = QStringLiteral("MP4");
    // The raw pointer is taken before ownership moves to the base class, so the property getter
    // can share the iterator over FTagList.
    auto iterator = std::make_unique<TM4ATagIterator>(&FTagList);
    TM4ATagIterator* raw = iterator.get();
    SetTagIterator(std::move(iterator));
    SetPropertyGetter(std::make_unique<TOSKAudioFileM4APropertyGetter>(raw));
}

bool TM4ATag::IsTextCode(const QByteArray& AKey)
{
    return Contains(TextCodes, AKey);
}

void TM4ATag::Clear()
{
    FTagList.Clear();
    M4AIterator()->ClearAll();
    FFreeSize = 0;
    FTagSize = 0;
    FTargetSize = 0;
    FDamaged = false;
    FExists = false;
}

void TM4ATag::LoadFromStream(QIODevice& AStream, const QString& /*AFilename*/, qint64 AOffset,
                             TOSKSeekOrigin ASeekOrigin)
{
    Clear();
    // AOffset points 8 bytes into the meta atom, so the header starts 8 bytes earlier; a negative
    // result or a failed seek leaves the tag cleared and absent.
    const qint64 start = ResolveSeekPosition(AStream, AOffset, ASeekOrigin) - 8;
    if (start < 0 || !AStream.seek(start))
        return;
    const QByteArray header = AStream.read(16);
    if (header.size() < 8 || header.mid(4, 4) != "meta")
        return;
    quint64 size = qFromBigEndian<quint32>(header.constData());
    qint64 headerSize = 8;
    // A 32-bit size of 1 means the real size follows as 64 bits, making the header 16 bytes; a
    // size of 0 means the atom runs to the end of the stream.
    if (size == 1 && header.size() == 16) {
        size = qFromBigEndian<quint64>(header.constData() + 8);
        headerSize = 16;
    } else if (size == 0) {
        size = static_cast<quint64>(AStream.size() - start);
    }
    const qint64 room = AStream.size() - start;
    if (size < static_cast<quint64>(headerSize))
        return;
    // A file cut short inside the tag keeps what stands before the cut: an intact item list
    // is read, and the tag counts as damaged so that it is never written back.
    const bool cut = size > static_cast<quint64>(room);
    // A declared size of 5000 with only 3000 bytes left reads 3000 bytes and marks the tag as cut.
    size = std::min(size, static_cast<quint64>(room));
    FOffsetInStream = start;
    FTagSize = static_cast<int>(std::min<quint64>(size, INT_MAX));
    if (!AStream.seek(start + headerSize))
        return;
    // Read whole: the tag may hold pictures of any size.
    const QByteArray body = AStream.read(static_cast<qint64>(size) - headerSize);
    // LoadFromMetaBody saves and restores the FTagSize set above across its own Clear.
    LoadFromMetaBody(body);
    FTagSize = static_cast<int>(std::min<quint64>(size, INT_MAX));
    // A damage flag set while parsing the body is kept; the cut can only add to it.
    FDamaged = FDamaged || cut;
}

void TM4ATag::LoadFromMetaBody(const QByteArray& ABody)
{
    // Clear zeroes FTagSize, so the caller's value is saved and put back.
    const int tagSize = FTagSize;
    Clear();
    FTagSize = tagSize;
    TOSKByteStream body(ABody);
    // QuickTime writes the handler right away; the iTunes form has version and flags first.
    if (!body.MatchesAt(4, "hdlr"))
        body.Skip(4);
    bool ilstSeen = false;
    bool complete = false;
    const std::vector<TM4AChildAtom> children = ReadM4AChildAtoms(body, &complete);
    // An incomplete child list means atoms after the last complete one were not read.
    FDamaged = !complete;
    for (const TM4AChildAtom& child : children) {
        if (child.Name == "ilst" && !ilstSeen) {
            ilstSeen = true;
            ReadItems(child.Body.ToByteArray());
        } else if (child.Name == "free" && ilstSeen && FFreeSize == 0) {
            // Only the first free atom after the ilst counts, and its size includes its 8-byte
            // header capped to 32 bits, so a 100-byte body gives 108.
            FFreeSize = static_cast<quint32>(std::min<qint64>(child.Body.Size() + 8, 0xFFFFFFFF));
        }
    }
    // Without an ilst the tag stays absent, though its size and damage flag remain set.
    if (!ilstSeen)
        return;
    ConvertGenreNumber();
    M4AIterator()->UpdateFieldLinks();
    FExists = true;
}

void TM4ATag::ReadItems(const QByteArray& AIlstBody)
{
    TOSKByteStream items(AIlstBody);
    bool complete = false;
    const std::vector<TM4AChildAtom> children = ReadM4AChildAtoms(items, &complete);
    FDamaged = FDamaged || !complete;
    for (const TM4AChildAtom& child : children) {
        // Each item is parsed from a stream over its own body alone, so a field cannot read past
        // its atom.
        TOSKByteStream body(child.Body.ToByteArray());
        AddItem(child.Name, body);
    }
}

void TM4ATag::AddItem(const QByteArray& AKey, TOSKByteStream& ABody)
{
    std::unique_ptr<TOSKAbstractTagField> item;
    if (IsTextCode(AKey)) {
        // A second item of a code is left out whole; the first one answers.
        if (FirstItem(AKey))
            return;
        item = std::make_unique<TOSKM4ATextField>(AKey);
    } else if (Contains(Int16Codes, AKey)) {
        item = std::make_unique<TOSKM4AInt16Field>(AKey);
    } else if (AKey == "trkn" || AKey == "disk") {
        item = std::make_unique<TOSKM4ATrackNumberField>(AKey);
    } else if (AKey == "cpil") {
        item = std::make_unique<TOSKM4ABooleanField>(AKey);
    } else if (AKey == "covr") {
        auto cover = std::make_unique<TOSKM4APictureContainerAtom>(AKey);
        // Covr items are parsed here rather than at the shared call below, because a second one is
        // merged into the first and never added.
        cover->LoadFromStream(ABody, false);
        // Pictures of a further covr item join the first one.
        if (TOSKM4APictureContainerAtom* first = CoverItem()) {
            for (int index = 0; index < cover->PictureCount(); ++index)
                first->AddPicture(std::make_unique<TPictureDataAtom>(cover->Picture(index)->PictureType(),
                                                                     cover->Picture(index)->PictureData()));
            return;
        }
        FTagList.Add(std::move(cover));
        return;
    } else if (AKey == "----") {
        item = std::make_unique<TOSKM4ACustomField>();
    } else {
        item = std::make_unique<TOSKM4AUnkownField>(AKey);
    }
    item->LoadFromStream(ABody, false);
    FTagList.Add(std::move(item));
}

void TM4ATag::ConvertGenreNumber()
{
    const TOSKAbstractTagField* number = FirstItem("gnre");
    if (!number || FirstItem("\xA9gen"))
        return;
    // The cast holds because gnre is among Int16Codes, so it was made an integer field.
    const int value = static_cast<const TOSKM4AInt16Field*>(number)->Content();
    // Only positive numbers are looked up; when the number is 0 or negative or the lookup gives no
    // name, gnre is still dropped and no text genre replaces it.
    const QString name = value > 0 ? TGenreObject().GetGenreiTunes(value) : QString();
    FTagList.Delete(FTagList.IndexOf(number));
    if (!name.isEmpty())
        FTagList.Add(std::make_unique<TOSKM4ATextField>("\xA9gen", name));
}

TOSKAbstractTagField* TM4ATag::FirstItem(const QByteArray& AKey) const
{
    // The scan runs in list order, so the earliest item of a key wins.
    for (int index = 0; index < FTagList.Count(); ++index)
        if (FTagList.Items(index)->Key() == AKey)
            return FTagList.Items(index);
    return nullptr;
}

const TOSKM4ACustomField* TM4ATag::FindCustom(const QString& ADescription) const
{
    for (const TOSKM4ACustomField* item : CustomItems())
        if (item->Description().compare(ADescription, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

std::vector<const TOSKM4ACustomField*> TM4ATag::CustomItems() const
{
    std::vector<const TOSKM4ACustomField*> items;
    for (int index = 0; index < FTagList.Count(); ++index)
        if (const auto* item = dynamic_cast<const TOSKM4ACustomField*>(FTagList.Items(index)))
            items.push_back(item);
    return items;
}

TOSKM4APictureContainerAtom* TM4ATag::CoverItem() const
{
    for (int index = 0; index < FTagList.Count(); ++index)
        if (auto* cover = dynamic_cast<TOSKM4APictureContainerAtom*>(FTagList.Items(index)))
            return cover;
    return nullptr;
}

QString TM4ATag::GetContentByKey(const QString& /*AKey*/) const
{
    return QString();
}

int TM4ATag::GetContentByKeyAsInteger(const QString& /*AKey*/) const
{
    return -1;
}

// --- Writing ---

QByteArray TM4ATag::ItemsBytes() const
{
    QByteArray plain, custom;
    // Items that do not exist are skipped; each other item is serialised into its own stream and
    // goes to the custom or plain part by key, with the custom part written last.
    for (int index = 0; index < FTagList.Count(); ++index) {
        TOSKAbstractTagField* item = FTagList.Items(index);
        if (!item->Exists())
            continue;
        TOSKByteStream bytes;
        item->SaveToStream(bytes);
        (item->Key() == "----" ? custom : plain) += bytes.Data();
    }
    return plain + custom;
}

quint32 TM4ATag::PaddingToWrite(qint64 AItemsSize) const
{
    // meta header, version and flags, the handler, the ilst header
    const qint64 content = 8 + 4 + 34 + 8 + AItemsSize;
    // With a target of 3000 bytes and 900 bytes of items, content is 954 and slack is 2046. Slack
    // is used as padding when it is at least 8 (room for a free header) and at most the old
    // padding plus 2048, which keeps the meta atom at 3000.
    const qint64 slack = FTargetSize - content;
    if (FTargetSize > 0 && slack >= 8 && slack <= static_cast<qint64>(FFreeSize) + DefaultFreeSize)
        return static_cast<quint32>(slack);
    // Otherwise the old free size is reused if it can hold a free header, else the default
    // applies.
    return FFreeSize >= 8 ? FFreeSize : DefaultFreeSize;
}

qint64 TM4ATag::MetaDataSize() const
{
    const qint64 items = ItemsBytes().size();
    // 54 is the fixed part PaddingToWrite counts; the padding already includes the free atom's
    // 8-byte header.
    return 54 + items + PaddingToWrite(items);
}

QByteArray TM4ATag::MetaAtomBytes() const
{
    const QByteArray items = ItemsBytes();
    const quint32 padding = PaddingToWrite(items.size());
    // The 4 zero bytes are version and flags; the free body is the padding minus its header, and
    // PaddingToWrite keeps the padding at 8 or more.
    const QByteArray body = QByteArray(4, '\0') + HandlerAtom() + M4AAtomBytes("ilst", items)
                            + M4AAtomBytes("free", QByteArray(padding - 8, '\0'));
    return M4AAtomBytes("meta", body);
}

void TM4ATag::SaveToStream(QIODevice& AStream)
{
    AStream.write(MetaAtomBytes());
}

void TM4ATag::SetContentByKey(const QByteArray& AKey, const QString& AValue)
{
    FTagList.Add(std::make_unique<TOSKM4ATextField>(AKey, AValue));
}

void TM4ATag::SetIntegerContentByKey(const QByteArray& AKey, int AValue)
{
    // Only the low 16 bits are kept, so 70000 becomes 4464.
    FTagList.Add(std::make_unique<TOSKM4AInt16Field>(AKey, AValue & 0xFFFF));
}

void TM4ATag::SetTrackContentByKey(const QByteArray& AKey, const TOSKAudioFileTrackRecord& AValue)
{
    FTagList.Add(std::make_unique<TOSKM4ATrackNumberField>(AKey, AValue));
}

void TM4ATag::SetBooleanByKey(const QByteArray& AKey, bool AValue)
{
    FTagList.Add(std::make_unique<TOSKM4ABooleanField>(AKey, AValue));
}

void TM4ATag::SetPictureContentByKey(const QByteArray& AKey, const TOSKID3v2AttachedPictureField& AValue)
{
    TOSKM4APictureContainerAtom* cover = CoverItem();
    if (!cover)
        cover = static_cast<TOSKM4APictureContainerAtom*>(
            FTagList.Add(std::make_unique<TOSKM4APictureContainerAtom>(AKey)));
    cover->AddPicture(std::make_unique<TPictureDataAtom>(PictureTypeOf(AValue), AValue.Data()));
    M4AIterator()->UpdateFieldLinks();
}

void TM4ATag::SetCustomContentByKey(const QString& AKey, const QString& AValue)
{
    // The loop walks backward so a deletion does not shift indices still to visit, and every item
    // with that description goes, not just the first.
    for (int index = FTagList.Count() - 1; index >= 0; --index) {
        const auto* item = dynamic_cast<const TOSKM4ACustomField*>(FTagList.Items(index));
        if (item && item->Description().compare(AKey, Qt::CaseInsensitive) == 0)
            FTagList.Delete(index);
    }
    FTagList.Add(std::make_unique<TOSKM4ACustomField>(AKey, AValue));
}

void TM4ATag::RemoveFirstItem(const QByteArray& AKey)
{
    if (TOSKAbstractTagField* item = FirstItem(AKey))
        FTagList.Delete(FTagList.IndexOf(item));
}

void TM4ATag::PrepareForSave()
{
    // Each code loses only its first item, so a code held twice keeps its second one.
    for (const char* code : ReplacedCodes)
        RemoveFirstItem(code);
    M4AIterator()->UpdateFieldLinks();
}

void TM4ATag::ClearSubtracks()
{
    RemoveFirstItem("sutr");
}
