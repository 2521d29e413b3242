/*
 * Reads an APEv2 tag backward from its end: first a 32-byte footer, then an optional 32-byte
 * header before the items, then the items between the two. It writes the tag back as header, items
 * and footer. LoadFromStream resets all state, then fills the owned item list and the iterator's
 * image and rating views, and the property getter reads through that same iterator.
 * SetContentByKey, Clear and AddPicture keep those views in step with the list. SaveToBytes writes
 * only the items whose GetExists holds.
 */
#include "taglib/ape/OSKAudioFileAPEv2TagUnit.h"

#include "taglib/ape/OSKAudioFileAPEv2PropertyGetterUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

namespace {

const QByteArray Preamble = "APETAGEX";
// Header and footer have the same layout: an 8-byte preamble, then version, size, count and flags
// as 32-bit little-endian values, then 8 zero bytes, as EncodeBlock builds them.
const int BlockSize = 32;
const quint32 FlagHasHeader = 0x80000000u;
const quint32 FlagHasFooter = 0x40000000u;  // kept as read; written tags never set it
const quint32 FlagIsHeader = 0x20000000u;
const quint32 FlagReadOnly = 0x00000001u;
// Every written block carries version 2000, whatever version was read.
const quint32 WrittenVersion = 2000;

// Gives an empty array for a negative position, a non-positive count or a failed seek; a short
// read gives fewer bytes, which the footer and header checks compare against BlockSize.
QByteArray ReadAt(QIODevice& AStream, qint64 APosition, qint64 ACount)
{
    if (APosition < 0 || ACount <= 0 || !AStream.seek(APosition))
        return QByteArray();
    return AStream.read(ACount);
}

} // namespace

TOSKAPEv2Tag::TOSKAPEv2Tag()
{
    FName = "APEv2";
    // The raw pointer is taken before the unique_ptr moves into the base, because after the move
    // the local no longer points to the iterator; the getter gets that same object.
    auto iterator = std::make_unique<TAPEv2TagIterator>(&FTagList);
    FAPEv2Iterator = iterator.get();
    SetTagIterator(std::move(iterator));
    SetPropertyGetter(std::make_unique<TOSKAudioFileAPEv2PropertyGetter>(FAPEv2Iterator));
}

QString TOSKAPEv2Tag::GetVersion() const
{
    return QString("%1.%2").arg(FMajVersion).arg(FMinVersion);
}

int TOSKAPEv2Tag::GetSize() const
{
    // A tag that failed to load reports 0, even though TakeBlockFields may already have stored a
    // size from its footer.
    return FExists ? static_cast<int>(FTagSize) : 0;
}

TOSKAPEv2Tag::TBlockFields TOSKAPEv2Tag::DecodeBlock(const QByteArray& AThirtyTwoBytes)
{
    TOSKByteStream stream(AThirtyTwoBytes);
    stream.Skip(Preamble.size());
    TBlockFields fields;
    const quint32 version = stream.ReadLittleEndian32();
    // 1000 and 2000 become 1 and 2, and any other value becomes 0; the trailing 8 bytes are not
    // read.
    fields.Version = version == 1000 ? 1 : version == 2000 ? 2 : 0;
    fields.TagSize = stream.ReadLittleEndian32();
    fields.ItemCount = stream.ReadLittleEndian32();
    fields.Flags = stream.ReadLittleEndian32();
    return fields;
}

QByteArray TOSKAPEv2Tag::EncodeBlock(quint32 ATagSize, quint32 AItemCount, quint32 AFlags)
{
    TOSKByteStream stream;
    stream.Write(Preamble);
    stream.WriteLittleEndian32(WrittenVersion);
    stream.WriteLittleEndian32(ATagSize);
    stream.WriteLittleEndian32(AItemCount);
    stream.WriteLittleEndian32(AFlags);
    // The zero bytes complete the block: 8 + 4 * 4 + 8 = 32, the BlockSize the reader expects.
    stream.Write(QByteArray(8, '\0'));
    return stream.Data();
}

void TOSKAPEv2Tag::ResetState()
{
    FTagList.Clear();
    // The iterator's image pointers point into the list, so they are dropped together with it.
    FAPEv2Iterator->ClearAll();
    FAPEv2Iterator->First();
    FExists = false;
    FOffsetInStream = 0;
    FVersionMismatch = false;
    FValidFooter = false;
    FReadOnly = false;
    FHasHeader = false;
    FHasFooter = false;
    FNumberOfItems = 0;
    FTagSize = 0;
    FMajVersion = 0;
    FMinVersion = 0;
    FBadHeader = false;
}

void TOSKAPEv2Tag::TakeBlockFields(const TBlockFields& AFields)
{
    FMajVersion = AFields.Version;
    FTagSize = AFields.TagSize;
    FNumberOfItems = AFields.ItemCount;
    FHasHeader = (AFields.Flags & FlagHasHeader) != 0;
    FHasFooter = (AFields.Flags & FlagHasFooter) != 0;
    FReadOnly = (AFields.Flags & FlagReadOnly) != 0;
}

void TOSKAPEv2Tag::LoadFromStream(QIODevice& AStream, const QString&, qint64 AOffset, TOSKSeekOrigin ASeekOrigin)
{
    // Cleared first, so a load that returns early keeps no items from an earlier read and leaves
    // FExists false.
    ResetState();
    const qint64 tagEnd = ResolveSeekPosition(AStream, AOffset, ASeekOrigin);
    const qint64 footerStart = tagEnd - BlockSize;
    const QByteArray footer = ReadAt(AStream, footerStart, BlockSize);
    FValidFooter = footer.size() == BlockSize && footer.startsWith(Preamble);
    if (!FValidFooter)
        return;
    const TBlockFields footerFields = DecodeBlock(footer);
    TakeBlockFields(footerFields);

    // The size counts the items and the footer; a size the file cannot hold is a damaged tag.
    if (footerFields.TagSize < static_cast<quint32>(BlockSize) || footerFields.TagSize > static_cast<quint64>(tagEnd))
        return;
    // With tagEnd 10000 and size 232, the items start at 9768 and run to the footer's start at
    // 9968, which makes 200 item bytes.
    const qint64 itemsStart = tagEnd - footerFields.TagSize;

    if (FHasHeader) {
        const qint64 headerStart = itemsStart - BlockSize;
        const QByteArray header = ReadAt(AStream, headerStart, BlockSize);
        if (header.size() != BlockSize || !header.startsWith(Preamble)) {
            // The footer promises a header that is not there. The items are read from the
            // footer, as other readers do; the tag begins with its items, so that a rewrite
            // replaces only what is surely the tag and keeps the damaged bytes before it.
            FBadHeader = true;
            FHasHeader = false;
            FOffsetInStream = static_cast<qint64>(itemsStart);
        } else {
            const TBlockFields headerFields = DecodeBlock(header);
            // A header whose version differs from the footer's is flagged but still used.
            FVersionMismatch = headerFields.Version != footerFields.Version;
            // The header's values replace the footer's, so its size, item count and read-only flag
            // govern the read.
            TakeBlockFields(headerFields);
            // Set again because the header's own flags have just replaced the footer's.
            FHasHeader = true;
            // The tag then starts at the header, so a rewrite replaces header, items and footer.
            FOffsetInStream = static_cast<qint64>(headerStart);
        }
    } else {
        // Without a header, the tag begins at its first item.
        FOffsetInStream = static_cast<qint64>(itemsStart);
    }

    // Only the bytes between itemsStart and the footer are handed over, never the footer itself.
    ReadItems(ReadAt(AStream, itemsStart, footerStart - itemsStart), itemsStart);
    // Ratings are parsed once every item exists; the images were already registered in ReadItems.
    ReadRatings();
    // Set last, so every early return above leaves the tag marked absent.
    FExists = true;
}

void TOSKAPEv2Tag::ReadItems(const QByteArray& AItems, qint64 AItemsOffset)
{
    TOSKByteStream stream(AItems);
    // Every item takes at least nine bytes, so a damaged count cannot make this loop run long.
    for (quint32 item = 0; item < FNumberOfItems && !stream.AtEnd(); ++item) {
        const qint64 itemStart = stream.Position();
        TAPEItemHeader header = ReadAPEItemHeader(stream);
        // An item whose value would run past the item bytes ends the read; the items before it are
        // kept.
        if (!header.Valid)
            break;
        // A key of one character is taken as empty, and an empty key ends the list.
        if (header.Key.size() <= 1)
            break;
        // Rewound so the field's own LoadFromStream reads the header again together with the
        // value.
        stream.Seek(itemStart);
        // Offsets are kept as positions in the file, not in the item buffer.
        const qint64 offsetInFile = static_cast<qint64>(AItemsOffset + itemStart);
        // A picture-named key counts as an image only with nonzero flags; with flags 0 it is
        // loaded as a text item.
        if (APEPictureTypeFromKey(header.Key) >= 0 && header.Flags != 0) {
            auto image = std::make_unique<TOSKAPE2ImageField>();
            image->LoadFromStream(stream, false);
            image->SetOffsetInStream(offsetInFile);
            // The iterator gets the pointer before the unique_ptr moves into the list; the object
            // itself does not move, so the pointer stays valid while the list owns it.
            FAPEv2Iterator->AddAPICFrame(image.get());
            FTagList.Add(std::move(image));
        } else {
            auto text = std::make_unique<TOSKAPE2TextField>();
            text->LoadFromStream(stream, false);
            text->SetOffsetInStream(offsetInFile);
            FTagList.Add(std::move(text));
        }
    }
}

void TOSKAPEv2Tag::ReadRatings()
{
    for (int index = 0; index < FTagList.Count(); ++index) {
        // Only text fields are considered; every "K2_Rating" item adds its entries, so two such
        // items give the entries of both.
        auto* text = dynamic_cast<TOSKAPE2TextField*>(FTagList.Items(index));
        if (!text || !text->HasKey("K2_Rating"))
            continue;
        for (const TAPERating& rating : TAPEv2TagIterator::ParseRatings(text->Content()))
            FAPEv2Iterator->AddRating(rating);
    }
}

QByteArray TOSKAPEv2Tag::SaveToBytes() const
{
    TOSKByteStream items;
    quint32 itemCount = 0;
    for (int index = 0; index < FTagList.Count(); ++index) {
        TOSKAbstractTagField* field = FTagList.Items(index);
        // Absent fields are neither written nor counted, so empty texts, numeric items holding "0"
        // and images without picture bytes vanish from the written tag.
        if (!field->GetExists())
            continue;
        field->SaveToStream(items);
        ++itemCount;
    }
    // The size covers the items and the footer but not the header: 200 item bytes give 232, and
    // the whole output is 264 bytes.
    const quint32 tagSize = static_cast<quint32>(items.Size() + BlockSize);
    // Header and footer carry the same size and count; only the header sets FlagIsHeader, and
    // neither sets FlagHasFooter.
    return EncodeBlock(tagSize, itemCount, FlagHasHeader | FlagIsHeader) + items.Data()
        + EncodeBlock(tagSize, itemCount, FlagHasHeader);
}

void TOSKAPEv2Tag::SaveToStream(QIODevice& AStream)
{
    const QByteArray bytes = SaveToBytes();
    // A short write throws with the device's error text; bytes already written are not undone.
    if (AStream.write(bytes) != bytes.size())
        throw EOSKTagLibraryError(QString("Unable to write the APEv2 tag: %1").arg(AStream.errorString()));
}

// Scans the owned list directly and skips image fields, so a picture key never matches here.
TOSKAPE2TextField* TOSKAPEv2Tag::FirstTextItem(const QString& AKey) const
{
    for (int index = 0; index < FTagList.Count(); ++index) {
        auto* text = dynamic_cast<TOSKAPE2TextField*>(FTagList.Items(index));
        if (text && text->HasKey(AKey))
            return text;
    }
    return nullptr;
}

QString TOSKAPEv2Tag::GetContentByKey(const QString& AKey) const
{
    const auto* field = dynamic_cast<const TOSKAbstractTextField*>(ItemByKey(AKey));
    return field ? field->Content() : QString();
}

// Gives -1 when there is no text item; "Track" is parsed as a plain integer, so "3/12" gives -1,
// while other keys give the current part of a pair.
int TOSKAPEv2Tag::GetContentByKeyAsInteger(const QString& AKey) const
{
    const auto* field = dynamic_cast<const TOSKAbstractTextField*>(ItemByKey(AKey));
    if (!field)
        return -1;
    if (AKey.compare("Track", Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const int value = field->Content().trimmed().toInt(&ok);
        return ok ? value : -1;
    }
    return TOSKAudioFileHelper::SplitTrackIntoParts(field->Content()).Current;
}

void TOSKAPEv2Tag::SetContentByKey(const QString& AKey, const QString& AValue)
{
    // Only the first text item with the key changes; later duplicates keep their values.
    if (TOSKAPE2TextField* field = FirstTextItem(AKey)) {
        field->SetValue(AValue);
    } else {
        // A new key is stored as Latin-1 bytes.
        auto added = std::make_unique<TOSKAPE2TextField>(AKey.toLatin1());
        added->SetValue(AValue);
        FTagList.Add(std::move(added));
    }
    // Ratings are rebuilt after a "K2_Rating" change so that FindRating and GetRating see the new
    // text.
    if (AKey.compare("K2_Rating", Qt::CaseInsensitive) == 0)
        FAPEv2Iterator->UpdateFieldLinks();
}

TOSKAudioFileTrackRecord TOSKAPEv2Tag::GetTrack() const
{
    return TOSKAudioFileHelper::SplitTrackIntoParts(GetContentByKey("Track"));
}

TOSKAudioFileTrackRecord TOSKAPEv2Tag::GetCD() const
{
    return TOSKAudioFileHelper::SplitTrackIntoParts(GetContentByKey("K2_CD"));
}

void TOSKAPEv2Tag::Clear()
{
    // Texts are emptied, not removed, so they count as absent and SaveToBytes leaves them out;
    // images are kept.
    for (int index = 0; index < FTagList.Count(); ++index)
        if (auto* text = dynamic_cast<TOSKAPE2TextField*>(FTagList.Items(index)))
            text->SetValue(QString());
    // Relinking empties the rating list, since an empty "K2_Rating" text parses to no entries.
    FAPEv2Iterator->UpdateFieldLinks();
}

TOSKAPE2ImageField* TOSKAPEv2Tag::AddPicture(int APictureType, const QString& ADescription,
                                             const QByteArray& APictureData)
{
    auto image = std::make_unique<TOSKAPE2ImageField>();
    image->SetPicture(APictureType, ADescription, APictureData);
    // Add returns the stored field as a base pointer; the cast holds because the object just added
    // is an image field.
    auto* added = static_cast<TOSKAPE2ImageField*>(FTagList.Add(std::move(image)));
    FAPEv2Iterator->AddAPICFrame(added);
    return added;
}

TOSKAPE2ImageField* TOSKAPEv2Tag::AddPictureFromAPIC(const TOSKID3v2AttachedPictureField& APIC)
{
    // Copies type, description and data from the ID3v2 picture; SetPicture turns a type outside 0
    // to 20 into 0.
    return AddPicture(APIC.PictureType(), APIC.Description(), APIC.Data());
}
