/*
 * Loads the stream properties of a WMA file. TASFPropertyReader gives the size, channels,
 * duration, bit rate, codec name and sample rate. Only when the file is valid audio does a TBrisel
 * read its attributes from the same stream; TakeAttributes then fills in what the header left
 * empty. Each load replaces the attribute store, so a previous file's attributes never outlive a
 * later invalid load.
 */
#include "taglib/containers/asf/OSKAudioFileWMAFileUnit.h"

#include "taglib/containers/asf/ASFPropertyReaderUnit.h"

#include <QIODevice>

namespace {

constexpr const char* UnknownProfile = "WMA (Unknown Profile)";

} // namespace

TOSKAudioFileWMAFile::TOSKAudioFileWMAFile() : FWMAManager(std::make_unique<TBrisel>()) {}

void TOSKAudioFileWMAFile::LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset)
{
    TOSKAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
    ClearProperties();
    // A fresh store, so AnyTags is false for a file that turns out invalid.
    FWMAManager = std::make_unique<TBrisel>();
    FIsVBR = false;
    // The stream's size is used unless the header is valid; a header size above 4 GiB is capped at
    // UINT32_MAX.
    FFileSize = StreamSize32(AStream);
    FExists = true;
    FProfileName = UnknownProfile;
    TASFPropertyReader reader;
    reader.LoadFromStream(AStream);
    if (reader.ValidFile())
        FFileSize = static_cast<uint32_t>(std::min<uint64_t>(reader.FileSize(), UINT32_MAX));
    // Channel modes other than mono and stereo give 0.
    FChannels = reader.WMAChannelMode() == wmacmMono ? 1 : reader.WMAChannelMode() == wmacmStereo ? 2 : 0;
    FDuration = reader.Duration();
    // The bit rate is taken only when BitrateFull is positive; otherwise it stays 0 for
    // TakeAttributes to fill.
    FBitrate = reader.BitrateFull() > 0 ? static_cast<uint32_t>(reader.Bitrate()) : 0;
    FProfileName = reader.CodecName();
    FSampleRate = reader.SampleRate();
    // A file whose codec list is missing or lists several codecs is still audio when its stream
    // properties say so.
    FValid = reader.ValidFile() && (reader.CodecType() == ctAudio || reader.HasAudioStream());
    if (FValid) {
        FWMAManager->ReadFromDevice(*AStream);
        TakeAttributes();
    } else if (FProfileName.isEmpty()) {
        FProfileName = UnknownProfile;
    }
}

void TOSKAudioFileWMAFile::TakeAttributes()
{
    // A missing attribute gives an empty string.
    const auto text = [this](const char* AName) {
        const TWMAAttributeInternal* attribute = FWMAManager->GetAttributeByName(AName);
        return attribute ? attribute->StringContent.trimmed() : QString();
    };
    // Duration and bit rate attributes are stored as numbers by some writers and as text by others.
    const auto number = [this, &text](const char* AName) -> qint64 {
        const TWMAAttributeInternal* attribute = FWMAManager->GetAttributeByName(AName);
        if (!attribute)
            return 0;
        // Text is parsed as a number; text that is not a number gives 0.
        if (attribute->DataType == 1)
            return text(AName).toLongLong();
        // DataType 4 reads the full QWordContent; any other type reads the low 32 bits.
        return attribute->DataType == 4 ? attribute->QWordContent : attribute->IntegerContent;
    };
    if (FProfileName.isEmpty())
        FProfileName = text("WM/Codec").isEmpty() ? QString(UnknownProfile) : text("WM/Codec");
    const QString version = text("WMFSDKVersion");
    // An SDK version text "X" gives "WMA (X)".
    FVersion = version.isEmpty() ? QString("WMA (Unknown Version)") : QString("WMA (%1)").arg(version);
    if (FDuration == 0)
        FDuration = static_cast<uint32_t>(std::clamp<qint64>(number("Duration"), 0, UINT32_MAX));
    if (FBitrate == 0)
        FBitrate = static_cast<uint32_t>(std::clamp<qint64>(number("Bitrate") / 1000, 0, UINT32_MAX));
    const TWMAAttributeInternal* vbr = FWMAManager->GetAttributeByName("IsVBR");
    // A missing "IsVBR" attribute means not VBR.
    FIsVBR = vbr && vbr->BooleanContent;
}
