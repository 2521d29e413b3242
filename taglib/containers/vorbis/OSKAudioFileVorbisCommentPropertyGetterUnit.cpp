/*
 * Answers each property by looking up its comment names through the Vorbis iterator. Text finds
 * the first non-empty text entry. Pair, TotalOf, Number, Date and List build on Text and parse
 * that content into track pairs, numbers, dates and lists.
 */
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentPropertyGetterUnit.h"

#include "taglib/model/OSKAudioFileHelperUnit.h"

TOSKAudioFileVorbisCommentPropertyGetter::TOSKAudioFileVorbisCommentPropertyGetter(
    TVorbisCommentTagIterator* AIterator)
    : TOSKAudioFileAbstractPropertyGetter(AIterator), FVorbisIterator(AIterator)
{
}

QString TOSKAudioFileVorbisCommentPropertyGetter::Text(const QStringList& ANames) const
{
    for (const QString& name : ANames) {
        // An entry that is missing or is not a text field is passed over like an empty one.
        const auto* field = dynamic_cast<const TOSKAbstractTextField*>(FVorbisIterator->GetIteratorItemByKey(name));
        if (field && !field->Content().isEmpty())
            return field->Content();
    }
    return QString();
}

TOSKAudioFileTrackRecord TOSKAudioFileVorbisCommentPropertyGetter::Pair(const QStringList& ANames) const
{
    TOSKAudioFileTrackRecord pair;
    for (const QString& name : ANames) {
        // Each name is parsed on its own, so a name whose text gives no current number lets the
        // next name answer. If no name answers, the pair of the last name is returned.
        pair = TOSKAudioFileHelper::SplitTrackIntoParts(Text({name}));
        if (pair.Current != -1)
            return pair;
    }
    return pair;
}

int TOSKAudioFileVorbisCommentPropertyGetter::TotalOf(const QString& APairName, const QStringList& ATotalNames) const
{
    const int total = Pair({APairName}).Total;
    // When the total entries give no number either, the pair's own total is returned unchanged.
    return total > 0 ? total : Number(ATotalNames, total);
}

int TOSKAudioFileVorbisCommentPropertyGetter::Number(const QStringList& ANames, int ADefault) const
{
    const QString text = Text(ANames).trimmed();
    bool ok = false;
    // Empty or non-numeric text fails toInt and yields ADefault.
    const int value = text.toInt(&ok);
    return ok ? value : ADefault;
}

TOSKAudioFileDateRecord TOSKAudioFileVorbisCommentPropertyGetter::Date(const QStringList& ANames) const
{
    return TOSKAudioFileHelper::GetDateItem(Text(ANames));
}

QString TOSKAudioFileVorbisCommentPropertyGetter::List(const QStringList& ANames) const
{
    return TOSKAudioFileHelper::SplitNullSeparatedList(Text(ANames));
}

QString TOSKAudioFileVorbisCommentPropertyGetter::GetBPM()
{
    return TOSKAudioFileHelper::GetBPMString(Text({"BPM"}));
}

int TOSKAudioFileVorbisCommentPropertyGetter::GetRating()
{
    const TVorbisRating* first = FVorbisIterator->RatingItem(0);
    return first ? first->Rating : 0;
}
