#include "taglib/containers/asf/OSKAudioFileWMAPropertyGetterUnit.h"

#include "taglib/containers/asf/OSKASFTextFieldUnit.h"
#include "taglib/containers/asf/OSKASFValueFieldUnit.h"

namespace {

bool NameIs(const TOSKAbstractTagField* AField, const QString& AName)
{
    return QString::fromUtf8(AField->Key()).compare(AName, Qt::CaseInsensitive) == 0;
}

// Five stars of Windows Media Player's shared rating on the 0-255 scale.
int SharedUserRatingOnScale(int AValue)
{
    switch (AValue) {
    case 1: return 51;
    case 25: return 102;
    case 50: return 153;
    case 75: return 204;
    case 99: return 255;
    default: return 0;
    }
}

} // namespace

QString TOSKAudioFileWMAPropertyGetter::Text(const QString& AName) const
{
    for (int index = 0; index < FIterator->Count(); ++index) {
        const auto* field = dynamic_cast<const TOSKASFTextField*>(FIterator->GetItem(index));
        if (field && NameIs(field, AName))
            return field->Content();
    }
    return QString();
}

QStringList TOSKAudioFileWMAPropertyGetter::Texts(const QString& AName) const
{
    QStringList texts;
    for (int index = 0; index < FIterator->Count(); ++index) {
        const auto* field = dynamic_cast<const TOSKASFTextField*>(FIterator->GetItem(index));
        if (field && NameIs(field, AName) && !field->Content().isEmpty())
            texts << field->Content();
    }
    return texts;
}

QString TOSKAudioFileWMAPropertyGetter::FirstOf(const QStringList& ANames) const
{
    for (const QString& name : ANames) {
        const QString text = Text(name);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

const TOSKAbstractValueField* TOSKAudioFileWMAPropertyGetter::ValueField(const QString& AName) const
{
    for (int index = 0; index < FIterator->Count(); ++index) {
        const auto* field = dynamic_cast<const TOSKASFValueField*>(FIterator->GetItem(index));
        if (field && NameIs(field, AName))
            return field;
    }
    return nullptr;
}

TOSKAudioFileTrackRecord TOSKAudioFileWMAPropertyGetter::Pair(const QString& AName) const
{
    if (const TOSKAbstractValueField* value = ValueField(AName))
        return {value->Content(), -1};
    return TOSKAudioFileHelper::SplitTrackIntoParts(Text(AName).trimmed());
}

int TOSKAudioFileWMAPropertyGetter::Number(const QString& AName, int ADefault) const
{
    if (const TOSKAbstractValueField* value = ValueField(AName))
        return value->Content();
    bool ok = false;
    const int number = Text(AName).trimmed().toInt(&ok);
    return ok ? number : ADefault;
}

QString TOSKAudioFileWMAPropertyGetter::GetBPM()
{
    QString bpm = TOSKAudioFileHelper::GetBPMString(Text("WM/BeatsPerMinute"));
    if (bpm.isEmpty())
        bpm = Text("MM/BPM");
    if (bpm.isEmpty())
        bpm = Text("WM/BPM");
    const qsizetype dot = bpm.indexOf('.');
    return dot >= 0 ? bpm.left(dot) : bpm;
}

int TOSKAudioFileWMAPropertyGetter::GetRating()
{
    if (Number("K2/Rating", 0) >= 1)
        return Number("K2/Rating", 0);
    const TOSKAbstractValueField* shared = ValueField("WM/SharedUserRating");
    return shared ? SharedUserRatingOnScale(shared->Content()) : 0;
}

QString TOSKAudioFileWMAPropertyGetter::GetMultipleArtists()
{
    const QString multiple = Text("K2/MultipleArtists");
    const QStringList authors = Texts("Author");
    if (!multiple.isEmpty() || authors.size() < 2)
        return multiple;
    return "|" + authors.join("|&|") + "|";
}

QString TOSKAudioFileWMAPropertyGetter::YearText() const
{
    const QString text = Text("WM/Year").trimmed();
    if (!text.isEmpty())
        return text;
    const TOSKAbstractValueField* value = ValueField("WM/Year");
    return value && value->Content() != 0 ? QString::number(value->Content()) : QString();
}

TOSKAudioFileDateRecord TOSKAudioFileWMAPropertyGetter::GetRecordingDate()
{
    const QString recorded = Text("K2/RecordingYear").trimmed();
    return Date(recorded.isEmpty() ? YearText() : recorded);
}

TOSKAudioFileDateRecord TOSKAudioFileWMAPropertyGetter::GetReleaseDate()
{
    const QString released = Text("K2/ReleaseYear").trimmed();
    return Date(released.isEmpty() ? YearText() : released);
}
