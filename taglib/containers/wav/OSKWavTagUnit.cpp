/*
 * Holds a WAV file's INFO list as an ordered list of TOSKWAVCommentField objects, parsed from the
 * list body and written back as sub-chunks. LoadFromStream reads at most FLISTSize bytes and hands
 * them to LoadFromBytes, so SetLISTSize must come first. The property getter reads through the
 * same iterator that walks FTagList, so changes made by SetContentByKey show at once. GetSize,
 * SaveToBytes and WrittenEntries count only fields whose Exists() is true.
 */
#include "taglib/containers/wav/OSKWavTagUnit.h"

#include "taglib/containers/wav/OSKWAVCommentFieldUnit.h"
#include "taglib/containers/wav/OSKWavPropertyGetterUnit.h"
#include "taglib/model/DeviceReadUnit.h"
#include "taglib/model/OSKRewriteReadBackUnit.h"

#include <QIODevice>

#include <memory>

namespace {

// The ids ClearIntegerTags removes; besides plain numbers they include the date ids ICRD and RECY.
const char* const IntegerIds[] = {"ICRD", "IRTD", "RELT", "QUAL", "RECY", "TRKN", "DISC", "OBSC"};

} // namespace

TOSKWavTag::TOSKWavTag()
{
    FName = "WAV";
    auto iterator = std::make_unique<TAbstractTagIterator>(&FTagList);
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
    TAbstractTagIterator* plain = iterator.get();
    SetTagIterator(std::move(iterator));
    SetPropertyGetter(std::make_unique<TOSKWavPropertyGetter>(plain));
}

int TOSKWavTag::GetSize() const
{
    // The 4 counts the "INFO" type at the start of the LIST body, so an empty tag has size 4.
    int size = 4;
    for (int index = 0; index < FTagList.Count(); ++index)
        if (const TOSKWAVCommentField* field = Field(index); field && field->Exists())
            size += field->Size();
    return size;
}

TOSKWAVCommentField* TOSKWavTag::Field(int AIndex) const
{
    return dynamic_cast<TOSKWAVCommentField*>(FTagList.Items(AIndex));
}

void TOSKWavTag::LoadFromStream(QIODevice& AStream, const QString& AFilename, qint64 AOffset,
                                TOSKSeekOrigin ASeekOrigin)
{
    Q_UNUSED(AFilename);
    const qint64 start = ResolveSeekPosition(AStream, AOffset, ASeekOrigin);
    // The list's body as far as the file holds it; the reader never looks beyond.
    LoadFromBytes(ReadUpToAt(&AStream, start, FLISTSize), start);
}

void TOSKWavTag::LoadFromBytes(const QByteArray& ABody, qint64 AOffset)
{
    FTagList.Clear();
    FOffsetInStream = AOffset;
    TOSKByteStream stream(ABody);
    // The last position where a sub-chunk may still start. With FLISTSize 0 it is -1, and the loop
    // never runs.
    const qint64 end = static_cast<qint64>(FLISTSize) - 1;
    qint64 previous = -1;
    // Besides the end of the bytes and of the list, the loop stops when a field read did not
    // advance, so a field that consumes nothing cannot loop forever.
    while (stream.Position() < stream.Size() && stream.Position() != previous && stream.Position() < end) {
        previous = stream.Position();
        auto field = std::make_unique<TOSKWAVCommentField>();
        field->LoadFromStream(stream, false);
        const QByteArray id = field->Key();
        // A cue list or another list inside INFO is not a text: the INFO fields end before it.
        if (id == "cue " || id == "LIST") {
            // Rewinds to that header, so FEndPosition marks where the non-text part begins.
            stream.Seek(previous);
            break;
        }
        // Any id containing "smp", in any case, ends the parse at the end of the bytes read.
        if (id.toLower().contains("smp")) {
            stream.Seek(stream.Size());
            break;
        }
        // Fields with a blank id or an id containing NUL are read past but not kept.
        if (!id.trimmed().isEmpty() && !id.contains('\0'))
            FTagList.Add(std::move(field));
        // Only a zero byte is taken as padding; a non-zero byte is taken as the start of the next
        // id.
        if (stream.PeekByte() != 0)
            continue;
        stream.ReadByte(); // the pad byte after an odd sub-chunk
    }
    // An absolute file position: AOffset plus the bytes consumed, narrowed to 32 bits.
    FEndPosition = static_cast<quint32>(AOffset + stream.Position());
    FExists = true;
}

void TOSKWavTag::SaveToStream(QIODevice& AStream)
{
    AStream.write(SaveToBytes());
}

QByteArray TOSKWavTag::SaveToBytes()
{
    TOSKByteStream stream;
    for (int index = 0; index < FTagList.Count(); ++index)
        if (TOSKWAVCommentField* field = Field(index); field && field->Exists())
            field->SaveToStream(stream);
    return stream.Data();
}

QStringList TOSKWavTag::WrittenEntries() const
{
    QStringList entries;
    for (int index = 0; index < FTagList.Count(); ++index)
        if (const TOSKWAVCommentField* field = Field(index); field && field->Exists())
            entries << TOSKRewriteReadBack::Entry(QString::fromLatin1(field->WrittenKey()), field->WrittenText());
    return entries;
}

void TOSKWavTag::SetContentByKey(const QString& AKey, const QString& AValue)
{
    for (int index = 0; index < FTagList.Count(); ++index)
        if (TOSKWAVCommentField* field = Field(index); field && field->HasKey(AKey)) {
            field->SetContent(AValue);
            return;
        }
    // Only the first match is changed. With no match, a new field is added at the end, its key
    // converted to Latin-1.
    FTagList.Add(std::make_unique<TOSKWAVCommentField>(AKey.toLatin1(), AValue));
}

void TOSKWavTag::Clear()
{
    FTagList.Clear();
}

void TOSKWavTag::ClearIntegerTags()
{
    // Each id is looked up once, so at most one field per id is removed and duplicates stay.
    for (const char* id : IntegerIds) {
        const int index = IndexOfKey(QString::fromLatin1(id));
        if (index >= 0)
            FTagList.Delete(index);
    }
}
