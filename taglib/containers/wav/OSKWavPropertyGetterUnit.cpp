#include "taglib/containers/wav/OSKWavPropertyGetterUnit.h"

#include "taglib/model/OSKAudioFileHelperUnit.h"

QString TOSKWavPropertyGetter::Text(const char* AId) const
{
    const auto* field =
        dynamic_cast<const TOSKAbstractTextField*>(FIterator->GetIteratorItemByKey(QString::fromLatin1(AId)));
    return field ? field->Content() : QString();
}

int TOSKWavPropertyGetter::Number(const char* AId, int ADefault) const
{
    bool ok = false;
    const int value = Text(AId).trimmed().toInt(&ok);
    return ok ? value : ADefault;
}

TOSKAudioFileDateRecord TOSKWavPropertyGetter::Date(const char* AId) const
{
    return TOSKAudioFileHelper::GetDateItem(Text(AId));
}

// ICRD is the date of the INFO list as every other program reads and writes it. Files of older
// versions of this program hold the recording date as RECY and the release date as ICRD.
TOSKAudioFileDateRecord TOSKWavPropertyGetter::GetRecordingDate()
{
    return Text("RECY").isEmpty() ? Date("ICRD") : Date("RECY");
}

TOSKAudioFileDateRecord TOSKWavPropertyGetter::GetReleaseDate()
{
    const QString recording = Text("RECY");
    return recording.isEmpty() || Text("ICRD") == recording ? TOSKAudioFileDateRecord() : Date("ICRD");
}

int TOSKWavPropertyGetter::GetCurrentTrack()
{
    const int current = TOSKAudioFileHelper::SplitTrackIntoParts(Text("TRKN")).Current;
    if (current > 0)
        return current;
    // ITRK, or IPRT as ffmpeg writes the track number.
    for (const char* id : {"ITRK", "IPRT"}) {
        const int plain = TOSKAudioFileHelper::SplitTrackIntoParts(Text(id)).Current;
        if (plain > 0)
            return plain;
    }
    return current;
}

int TOSKWavPropertyGetter::GetTotalTrack()
{
    return TOSKAudioFileHelper::SplitTrackIntoParts(Text("TRKN")).Total;
}

int TOSKWavPropertyGetter::GetCurrentCD()
{
    return TOSKAudioFileHelper::SplitTrackIntoParts(Text("DISC")).Current;
}

int TOSKWavPropertyGetter::GetTotalCD()
{
    return TOSKAudioFileHelper::SplitTrackIntoParts(Text("DISC")).Total;
}

QString TOSKWavPropertyGetter::GetBPM()
{
    return TOSKAudioFileHelper::GetBPMString(Text("IBPM"));
}

QString TOSKWavPropertyGetter::GetTIPL()
{
    return TOSKAudioFileHelper::SplitNullSeparatedList(Text("TIPL"));
}

QString TOSKWavPropertyGetter::GetTMCL()
{
    return TOSKAudioFileHelper::SplitNullSeparatedList(Text("TMCL"));
}
