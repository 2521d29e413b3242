/*
 * Holds an MP4 track or disc number pair (key trkn or disk). The pair is read from the first data
 * value of an item and written back as a type-0 data atom whose payload length depends on the key.
 */
#include "taglib/containers/mp4/OSKM4ATrackNumberFieldUnit.h"

#include "taglib/containers/mp4/M4AAtomBytesUnit.h"

#include <QtEndian>

TOSKM4ATrackNumberField::TOSKM4ATrackNumberField(const QByteArray& AKey, const TOSKAudioFileTrackRecord& AValue)
    : TOSKAbstractTagField(AKey, true), FValue(AValue)
{
}

bool TOSKM4ATrackNumberField::GetExists() const
{
    // Existence follows the values rather than FExists, so an item read as 0/0 counts as absent.
    return FValue.Current > 0 || FValue.Total > 0;
}

void TOSKM4ATrackNumberField::LoadFromStream(TOSKByteStream& AStream, bool /*AUnsynchronization*/)
{
    const std::vector<TM4ADataValue> values = ReadM4ADataValues(AStream);
    FValue = {};
    if (!values.empty()) {
        TOSKByteStream payload(values.front().Payload.ToByteArray());
        // Payload bytes 0-1 are skipped, bytes 2-3 hold the current number and bytes 4-5 the
        // total; a payload under 4 bytes leaves both at 0, and a 4-byte one gives total 0.
        if (payload.Size() >= 4) {
            payload.Skip(2);
            FValue.Current = payload.ReadU16BE();
            FValue.Total = payload.Remaining() >= 2 ? payload.ReadU16BE() : 0;
        }
    }
    FExists = true;
}

QByteArray TOSKM4ATrackNumberField::ItemBytes() const
{
    const bool track = FKey == "trkn";
    // All payload bytes are zero except the numbers: current 3 and total 12 give 00 00 00 03 00 0C
    // for disk, with 00 00 added for trkn; a negative value is written as 0.
    QByteArray payload(track ? 8 : 6, '\0');
    qToBigEndian(static_cast<quint16>(std::max(FValue.Current, 0)), payload.data() + 2);
    qToBigEndian(static_cast<quint16>(std::max(FValue.Total, 0)), payload.data() + 4);
    return M4AAtomBytes(FKey, M4ADataAtomBytes(0, payload));
}

void TOSKM4ATrackNumberField::SaveToStream(TOSKByteStream& AStream)
{
    AStream.Write(ItemBytes());
}

int TOSKM4ATrackNumberField::GetFrameSize() const
{
    return FKey == "trkn" ? 32 : 30;
}

QString TOSKM4ATrackNumberField::ToString() const
{
    return TOSKAudioFileHelper::TrackItemToString(FValue);
}

QString TOSKM4ATrackNumberField::ToXML() const
{
    return ToString();
}
