#include "taglib/ReplayGainValuesUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/asf/OSKASFTextFieldUnit.h"
#include "taglib/containers/mp4/OSKM4ACustomFieldUnit.h"
#include "taglib/model/R128GainUnit.h"
#include "taglib/model/ReplayGainTextUnit.h"

#include <cmath>

namespace {

// ReplayGain values of MP4 files are "----" items named like the Vorbis comments.
QString M4ACustomText(const TM4ATag& ATag, const QString& ADescription)
{
    for (const TOSKM4ACustomField* item : ATag.CustomItems())
        if (item->Description().compare(ADescription, Qt::CaseInsensitive) == 0)
            return item->Content();
    return QString();
}

// A ReplayGain comment that a tagger added to an Opus stream is read as in any Vorbis comment
// source; else the gains come from the R128 entries, which count from another reference and hold
// no peaks. An entry that is no number is given as it stands, so that it is reported, not lost.
QString OpusText(const TOSKAudioFile& AFile, const QString& AKey)
{
    const QString comment = AFile.VorbisCommentTag().GetContentByKey(AKey).trimmed();
    if (!comment.isEmpty())
        return comment;
    const QString r128Name = TR128Gain::R128NameOf(AKey);
    if (r128Name.isEmpty())
        return QString();
    const QString r128 = AFile.VorbisCommentTag().GetContentByKey(r128Name).trimmed();
    return r128.isEmpty() ? QString() : TR128Gain::ReplayGainTextFromR128(r128).value_or(r128);
}

// ReplayGain values of WMA files are string attributes named like the Vorbis comments.
QString WMAText(const TOSKAudioFileASFTag& ATag, const QString& AKey)
{
    const TOSKTagFieldList& fields = ATag.TagList();
    for (int index = 0; index < fields.Count(); ++index) {
        const auto* field = dynamic_cast<const TOSKASFTextField*>(fields.Items(index));
        if (field && QString::fromUtf8(field->Key()).trimmed().compare(AKey, Qt::CaseInsensitive) == 0)
            return field->Content();
    }
    return QString();
}

bool IsVorbisType(TOSKAudioFileFileTypes AType)
{
    return AType == aftFLAC || AType == aftOGG || AType == aftOpus;
}

} // namespace

const QStringList& TReplayGainValues::Keys()
{
    static const QStringList keys = {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_ALBUM_GAIN",
                                     "REPLAYGAIN_ALBUM_PEAK"};
    return keys;
}

bool TReplayGainValues::IsGainKey(const QString& AKey)
{
    return AKey.endsWith(QLatin1String("_GAIN"), Qt::CaseInsensitive);
}

QString TReplayGainValues::TextOf(const TOSKAudioFile& AFile, const QString& AKey)
{
    const TOSKAudioFileFileTypes type = AFile.ActiveFileType();
    if (type == aftOpus)
        return OpusText(AFile, AKey);
    QString text;
    if (IsVorbisType(type))
        text = AFile.VorbisCommentTag().GetContentByKey(AKey);
    else if (type == aftM4A)
        text = M4ACustomText(AFile.M4ATag(), AKey);
    else if (type == aftWMA)
        text = WMAText(AFile.ASFTag(), AKey);
    else if (AFile.ID3v2Tag().Exists() || AFile.ID3v2Iterator()->TXXXCount() > 0)
        if (const TOSKID3v2TXXXWXXXField* frame = AFile.ID3v2Iterator()->FindTXXXFrame(AKey))
            text = frame->Content();
    if (text.isEmpty() && AFile.APEv2Tag().Exists())
        text = AFile.APEv2Tag().GetContentByKey(AKey);
    return text.trimmed();
}

std::optional<double> TReplayGainValues::ValueOf(const TOSKAudioFile& AFile, const QString& AKey)
{
    const QString text = TextOf(AFile, AKey);
    if (text.isEmpty())
        return std::nullopt;
    return TReplayGainText::Parse(text, IsGainKey(AKey));
}

QStringList TReplayGainValues::Unreadable(const TOSKAudioFile& AFile)
{
    QStringList unreadable;
    for (const QString& key : Keys()) {
        const QString text = TextOf(AFile, key);
        if (!text.isEmpty() && !TReplayGainText::Parse(text, IsGainKey(key)))
            unreadable << QString("%1 \"%2\"").arg(key, text);
    }
    return unreadable;
}

QStringList TReplayGainValues::LeaveOutUnreadable(TOSKAudioFile& AFile)
{
    const QStringList unreadable = Unreadable(AFile);
    TID3v2TagIterator* iterator = AFile.ID3v2Iterator();
    for (const QString& key : Keys()) {
        const TOSKID3v2TXXXWXXXField* frame = iterator->FindTXXXFrame(key);
        if (frame && !TReplayGainText::Parse(frame->Content(), IsGainKey(key))) {
            const QString description = frame->Description(); // the frame goes, its name is still needed
            AFile.ID3v2Tag().DeleteTXXXFrame(description);
        }
    }
    iterator->UpdateFieldLinks();
    return unreadable;
}

// --- The facade's ReplayGain operations ---

QString TOSKAudioFile::ReplayGainText(const QString& AKey) const
{
    return TReplayGainValues::TextOf(*this, AKey);
}

QString TOSKAudioFile::OpusReplayGainText(const QString& AKey) const
{
    return OpusText(*this, AKey);
}

// A value the file does not hold, or holds in a form that is no number, reads as 0 here (never
// as an invented value); TReplayGainValues::ValueOf tells them apart from a real 0.
double TOSKAudioFile::ReplayGainValue(const QString& AKey, bool) const
{
    return TReplayGainValues::ValueOf(*this, AKey).value_or(0);
}

bool TOSKAudioFile::HasReplayGainTXXX(const QString& ADescription) const
{
    return FID3v2Tag->Exists() && FID3v2Tag->ID3v2Iterator()->FindTXXXFrame(ADescription) != nullptr;
}

QString TOSKAudioFile::NormalisationText(double AGain)
{
    auto scaled = [AGain](double AFactor) {
        const double value = std::round(AFactor * std::pow(10.0, -AGain / 10.0));
        const qint64 number = value >= 65535.0 || value < 0 ? 65534 : static_cast<qint64>(value);
        return QString("%1").arg(number, 8, 16, QLatin1Char('0')).toUpper();
    };
    const QString n1 = scaled(1000.0), n2 = scaled(2500.0);
    return QString(" %1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
        .arg(n1, n1, n2, n2, "00024CA8", "00024CA8", "00007FFF", "00007FFF", "00024CA8")
        .arg("00024CA8");
}

QString TOSKAudioFile::ReplayGainTextForHub(const QString& ASourceText, double AValue, bool AGain)
{
    return TReplayGainText::Canonical(ASourceText, AValue, AGain);
}

bool TOSKAudioFile::ConvertReplayGainToID3v2(bool AWriteNORM)
{
    // The values are written with '.' whatever the locale (QString::number never localises). A
    // gain of 0 dB is carried like any other; what the file does not hold, or holds in a form
    // that is no number, is not.
    bool added = false;
    TID3v2TagIterator* iterator = FID3v2Tag->ID3v2Iterator();
    for (const QString& key : TReplayGainValues::Keys()) {
        const std::optional<double> value = TReplayGainValues::ValueOf(*this, key);
        if (!value || iterator->FindTXXXFrame(key))
            continue;
        const bool gain = TReplayGainValues::IsGainKey(key);
        Hub().AddTXXXItemToID3v2List(key.toLower(), ReplayGainTextForHub(ReplayGainText(key), *value, gain));
        added = true;
        if (!AWriteNORM || !gain)
            continue;
        const bool album = key == "REPLAYGAIN_ALBUM_GAIN";
        if (!album || !iterator->FindCOMMFrame(key))
            Hub().AddCOMMItemToID3v2List("iTunNORM", NormalisationText(*value));
    }
    RelinkID3v2();
    return added;
}
