/*
 * Answers the canonical properties of an ID3v2 tag through the iterator given at construction.
 * Text looks a frame up by ID in the tag, while UserText, Comment and UniqueIdentifier search the
 * iterator's typed lists, so those lists must be current for the answers to match the tag. Most
 * getters chain these lookups with FirstOf, so the first non-empty source wins. Helpers then turn
 * the text into track pairs, dates, BPM and quality.
 */
#include "taglib/id3v2/OSKAudioFileID3v2PropertyGetterUnit.h"

#include "taglib/model/OSKAnsiCodePageUnit.h"
#include "taglib/model/OSKAudioFileHelperUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2TextFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2WebFrameUnit.h"

TOSKAudioFileID3v2PropertyGetter::TOSKAudioFileID3v2PropertyGetter(TID3v2TagIterator* AIterator)
    : TOSKAudioFileAbstractPropertyGetter(AIterator), FID3v2Iterator(AIterator)
{
}

// An empty tag answers at once. A missing frame, or a frame under that ID that is neither a text
// nor a URL frame, gives the empty text.
QString TOSKAudioFileID3v2PropertyGetter::Text(const char* AID) const
{
    if (FID3v2Iterator->Count() == 0)
        return QString();
    TOSKAbstractTagField* frame = FID3v2Iterator->GetIteratorItemByKey(AID);
    if (const auto* text = dynamic_cast<const TOSKID3v2TextField*>(frame))
        return text->Content();
    // A URL frame's address goes through TOSKAnsiCodePage::ToUnicode before it is returned.
    if (const auto* web = dynamic_cast<const TOSKID3v2WebField*>(frame))
        return TOSKAnsiCodePage::ToUnicode(web->URL());
    return QString();
}

QString TOSKAudioFileID3v2PropertyGetter::UserText(const QString& ADescription) const
{
    // An empty typed list skips the search. FindTXXXFrame compares descriptions upper-cased, so
    // "mood" finds "MOOD".
    if (FID3v2Iterator->TXXXCount() == 0)
        return QString();
    const TOSKID3v2TXXXWXXXField* frame = FID3v2Iterator->FindTXXXFrame(ADescription);
    return frame ? frame->Content() : QString();
}

QString TOSKAudioFileID3v2PropertyGetter::Comment(const QString& ADescription) const
{
    // A comment's language plays no part; only its description is compared, ignoring case.
    if (FID3v2Iterator->COMMCount() == 0)
        return QString();
    const TOSKID3v2CommentField* frame = FID3v2Iterator->FindCOMMFrame(ADescription);
    return frame ? frame->Content() : QString();
}

QString TOSKAudioFileID3v2PropertyGetter::UniqueIdentifier(const QString& AOwner) const
{
    // The owner is compared upper-cased.
    if (FID3v2Iterator->UFIDCount() == 0)
        return QString();
    const TOSKID3v2UFIDField* frame = FID3v2Iterator->FindUFIDFrame(AOwner);
    return frame ? frame->Content() : QString();
}

TOSKAudioFileTrackRecord TOSKAudioFileID3v2PropertyGetter::Pair(const char* AID) const
{
    return TOSKAudioFileHelper::SplitTrackIntoParts(Text(AID));
}

TOSKAudioFileDateRecord TOSKAudioFileID3v2PropertyGetter::Date(const char* AID) const
{
    return TOSKAudioFileHelper::GetDateItem(Text(AID));
}

int TOSKAudioFileID3v2PropertyGetter::NumberOrZero(const QString& AText)
{
    bool ok = false;
    // Spaces are trimmed first, so " 7 " gives 7, while "7/10", "abc" or the empty text fail toInt
    // and give 0.
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString TOSKAudioFileID3v2PropertyGetter::FirstOf(const QString& AText, const QString& AFallback)
{
    // Only the empty text falls back; a text made of spaces is kept.
    return AText.isEmpty() ? AFallback : AText;
}

QString TOSKAudioFileID3v2PropertyGetter::GetGenre()
{
    const QString genre = Text("TCON");
    // The empty genre is returned as it is, without going through TranslateGenre.
    return genre.isEmpty() ? genre : TranslateGenre(genre);
}

QString TOSKAudioFileID3v2PropertyGetter::GetBandOrchestra()
{
    const QString ensemble = UserText("ENSEMBLE");
    if (!ensemble.isEmpty())
        return ensemble;
    // Tags written before TPE2 became the album artist keep the band there, the album artist in
    // the private user text.
    const QString albumArtist = UserText("#Telvane2 AlbumArtist");
    // ENSEMBLE has already lost at this point. With the private album artist "X" and TPE2 "Y", "Y"
    // is the band. With no private album artist, or one equal to TPE2, TPE2 is taken as the album
    // artist and the band is empty.
    const QString band = Text("TPE2");
    return !albumArtist.isEmpty() && band != albumArtist ? band : QString();
}

QString TOSKAudioFileID3v2PropertyGetter::GetLyrics()
{
    const TOSKID3v2USLTField* lyrics = FID3v2Iterator->USLTItem(0);
    // Only the first USLT frame counts, whatever its language or description. If its text is
    // empty, or there is no such frame, the LYRICS user text is used.
    return FirstOf(lyrics ? lyrics->Content() : QString(), UserText("LYRICS"));
}

QString TOSKAudioFileID3v2PropertyGetter::GetBPM()
{
    return TOSKAudioFileHelper::GetBPMString(Text("TBPM"));
}

int TOSKAudioFileID3v2PropertyGetter::GetRating()
{
    // The first popularimeter is used whatever its e-mail, and the rating is 0 without one.
    const TOSKID3v2POPMField* popularimeter = FID3v2Iterator->POPMItem(0);
    return popularimeter ? popularimeter->Rating() : 0;
}

int TOSKAudioFileID3v2PropertyGetter::GetQuality()
{
    return TOSKAudioFileHelper::StringToQuality(Comment("Songs-DB_Preference"));
}

QString TOSKAudioFileID3v2PropertyGetter::GetMedia()
{
    return TranslateMedia(Text("TMED"));
}

QString TOSKAudioFileID3v2PropertyGetter::GetAlbumArtistSortOrder()
{
    return FirstOf(UserText("#Telvane Album Artist Sort Order"), Text("TSO2"));
}

QString TOSKAudioFileID3v2PropertyGetter::CustomTagField(int ANumber) const
{
    // For ANumber 3: the user text "#Telvane Custom Field 3", else the comment "Songs-DB_Custom3".
    return FirstOf(UserText(QString("#Telvane Custom Field %1").arg(ANumber)),
                   Comment(QString("Songs-DB_Custom%1").arg(ANumber)));
}

QString TOSKAudioFileID3v2PropertyGetter::GetTIPL()
{
    return TOSKAudioFileHelper::SplitNullSeparatedList(Text("TIPL"));
}

QString TOSKAudioFileID3v2PropertyGetter::GetTMCL()
{
    return TOSKAudioFileHelper::SplitNullSeparatedList(Text("TMCL"));
}

TOSKAudioFileDateRecord TOSKAudioFileID3v2PropertyGetter::GetRecordingDate()
{
    // When TDRC is empty, the date comes from TYER instead, e.g. "2004". The chosen frame is read
    // again by Date.
    return Date(Text("TDRC").isEmpty() ? "TYER" : "TDRC");
}

QString TOSKAudioFileID3v2PropertyGetter::GetMusicBrainzRecordingID()
{
    // The UFID owner is matched ignoring case; the user text is the fallback.
    return FirstOf(UniqueIdentifier(MusicBrainzOwner), UserText("MusicBrainz Recording Id"));
}
