/*
 * Writes the canonical properties into the in-memory ID3v2 hub and chooses custom fields and
 * Obscure from a file's format getters. Most setters follow one pattern: look up the frame through
 * the hub's iterator and change its content, or append a new frame with FHub.AddTagItem and call
 * UpdateFieldLinks so the iterator's typed lookups see it. The static readers get an ordered list
 * of getters from CustomFieldSources and keep the first answer that is not empty.
 */
#include "taglib/model/OSKAudioFileCanonicalPropertiesUnit.h"

#include "taglib/model/OSKAnsiCodePageUnit.h"
#include "taglib/model/TrackTotalUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2PropertyGetterUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2WebFrameUnit.h"

#include <QStringList>

#include <algorithm>

namespace {

// POPM owner that SetRating both searches for and gives to a new popularimeter.
const QString DefaultRatingEmail = "Default";
const QString PreferenceComment = "MusicMatch_Preference";
// The MusicMatch preference words that stand for a rating.
const QStringList MusicMatchRatingWords = {"EXCELLENT", "VERY GOOD", "GOOD", "FAIR", "POOR", "BAD TASTE"};

// Empty text falls back: FirstOf("", "Abbey Road") gives "Abbey Road", while FirstOf("Abbey",
// "Abbey Road") gives "Abbey".
QString FirstOf(const QString& AText, const QString& AFallback)
{
    return AText.isEmpty() ? AFallback : AText;
}

} // namespace

// Relinking after the append lets a second call with the same description find this frame instead
// of appending a duplicate. An empty value still creates a frame.
void TOSKAudioFileCanonicalProperties::AddTXXXItemToID3v2List(const QString& ADescription, const QString& AValue)
{
    TID3v2TagIterator* iterator = FHub.ID3v2Iterator();
    if (TOSKID3v2TXXXWXXXField* frame = iterator->FindTXXXFrame(ADescription)) {
        frame->SetContent(AValue);
        return;
    }
    FHub.AddTagItem(std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", ADescription, AValue));
    iterator->UpdateFieldLinks();
}

// The "#" test is case-sensitive; the other two are not. "replaygain_track_gain" and "acoustid id"
// count as own, while "MOOD" or "ENSEMBLE" do not.
bool TOSKAudioFileCanonicalProperties::IsOwnUserTextDescription(const QString& ADescription)
{
    static const QStringList own = {"MusicIP PUID",        "MusicBrainz Artist Id", "MusicBrainz Album Id",
                                    "MusicBrainz Recording Id", "Acoustid Id",  "Acoustid Fingerprint",
                                    "LYRICS", "TRACKTOTAL", "DISCTOTAL"};
    return ADescription.startsWith('#') || ADescription.startsWith("REPLAYGAIN_", Qt::CaseInsensitive)
        || own.contains(ADescription, Qt::CaseInsensitive);
}

// Only 0 removes the frame. Negative numbers are written as text, so -1 is stored as "-1".
void TOSKAudioFileCanonicalProperties::AddTXXXItemToID3v2List(const QString& ADescription, int AValue)
{
    if (AValue == 0)
        FHub.DeleteTXXXFrame(ADescription);
    else
        AddTXXXItemToID3v2List(ADescription, QString::number(AValue));
}

// Same find-or-append pattern as the TXXX writer, keyed by the UFID owner.
void TOSKAudioFileCanonicalProperties::AddUFIDItemToID3v2List(const QString& AOwner, const QString& AValue)
{
    TID3v2TagIterator* iterator = FHub.ID3v2Iterator();
    if (TOSKID3v2UFIDField* frame = iterator->FindUFIDFrame(AOwner)) {
        frame->SetContent(AValue);
        return;
    }
    FHub.AddTagItem(std::make_unique<TOSKID3v2UFIDField>(AOwner, AValue));
    iterator->UpdateFieldLinks();
}

// Keyed by the comment description only, so an existing comment keeps its own language.
void TOSKAudioFileCanonicalProperties::AddCOMMItemToID3v2List(const QString& ADescription, const QString& AValue)
{
    TID3v2TagIterator* iterator = FHub.ID3v2Iterator();
    if (TOSKID3v2CommentField* frame = iterator->FindCOMMFrame(ADescription)) {
        frame->SetContent(AValue);
        return;
    }
    FHub.AddTagItem(std::make_unique<TOSKID3v2CommentField>(ADescription, AValue, "ENG"));
    iterator->UpdateFieldLinks();
}

// The private user text is written first, then TPE2. An empty value still creates both frames.
void TOSKAudioFileCanonicalProperties::SetAlbumArtist(const QString& AValue)
{
    AddTXXXItemToID3v2List("#Telvane2 AlbumArtist", AValue);
    SetTextFrame("TPE2", AValue);
}

// Writes only when an ENSEMBLE frame already exists, or when the value is non-empty and differs
// from TPE2. A band equal to TPE2 ("X" and "X") empties an existing ENSEMBLE and creates none.
void TOSKAudioFileCanonicalProperties::SetBandOrchestra(const QString& AValue)
{
    const TOSKID3v2TextField* albumArtist = FHub.TextFrame("TPE2");
    const bool sameAsAlbumArtist = albumArtist && albumArtist->Content() == AValue;
    if (FHub.ID3v2Iterator()->FindTXXXFrame("ENSEMBLE") || (!AValue.isEmpty() && !sameAsAlbumArtist))
        AddTXXXItemToID3v2List("ENSEMBLE", sameAsAlbumArtist ? QString() : AValue);
}

// The private user text is always written, even empty. The comment without description is updated
// even to empty, but it is created only for non-empty text, with the lowercase language "eng".
void TOSKAudioFileCanonicalProperties::SetComment(const QString& AValue)
{
    AddTXXXItemToID3v2List("#Telvane Comment", AValue);
    TID3v2TagIterator* iterator = FHub.ID3v2Iterator();
    if (TOSKID3v2CommentField* frame = iterator->FindCOMMFrame(QString())) {
        frame->SetContent(AValue);
        return;
    }
    if (AValue.isEmpty())
        return;
    FHub.AddTagItem(std::make_unique<TOSKID3v2CommentField>(QString(), AValue, "eng"));
    iterator->UpdateFieldLinks();
}

// TMOO is always written. The "MOOD" user text is only updated, never created.
void TOSKAudioFileCanonicalProperties::SetMood(const QString& AValue)
{
    SetTextFrame("TMOO", AValue);
    if (TOSKID3v2TXXXWXXXField* user = FHub.ID3v2Iterator()->FindTXXXFrame("MOOD"))
        user->SetContent(AValue);
}

// Looks the frame up through the hub's TextFrame. No relink follows the append.
void TOSKAudioFileCanonicalProperties::SetTextFrame(const QByteArray& AID, const QString& AValue)
{
    if (TOSKID3v2TextField* frame = FHub.TextFrame(AID)) {
        frame->SetContent(AValue);
        return;
    }
    FHub.AddTagItem(std::make_unique<TOSKID3v2TextField>(AID, AValue));
}

// The address is converted before the lookup. If the item under that key is not a web field, the
// cast fails and a new web frame is appended.
void TOSKAudioFileCanonicalProperties::SetURLFrame(const QByteArray& AID, const QString& AValue)
{
    const QByteArray address = TOSKAnsiCodePage::FromUnicode(AValue);
    if (auto* frame = dynamic_cast<TOSKID3v2WebField*>(FHub.ItemByKey(AID))) {
        frame->SetURL(address);
        return;
    }
    auto added = std::make_unique<TOSKID3v2WebField>(AID);
    added->SetURL(address);
    FHub.AddTagItem(std::move(added));
}

// The date is saved as the text from GetDateTimeStringForSave and then goes through the text frame
// path.
void TOSKAudioFileCanonicalProperties::SetDateFrame(const QByteArray& AID, const TOSKAudioFileDateRecord& AValue)
{
    SetTextFrame(AID, TOSKAudioFileHelper::GetDateTimeStringForSave(AValue, false));
}

// NameOf picks the total user-text description for discs (TPOS) or tracks. Example: TRCK "3" with
// a total user text "12" parses to a total of 0 or less, so the total becomes 12.
// SetCurrentTrack(4) then keeps 12 as the other part.
void TOSKAudioFileCanonicalProperties::SetPairPart(const QByteArray& AID, bool ACurrent, int AValue)
{
    const QString totalDescription = TTrackTotal::NameOf(AID == "TPOS");
    TOSKID3v2TextField* frame = FHub.TextFrame(AID);
    TOSKAudioFileTrackRecord pair = TOSKAudioFileHelper::SplitTrackIntoParts(frame ? frame->Content() : QString());
    if (pair.Total <= 0)
        if (const TOSKID3v2TXXXWXXXField* total = FHub.ID3v2Iterator()->FindTXXXFrame(totalDescription))
            pair.Total = TOSKAudioFileHelper::SplitTrackIntoParts(total->Content().trimmed()).Current;
    (ACurrent ? pair.Current : pair.Total) = AValue;
    // An existing frame takes the text even when it is empty. A new frame is made only for
    // non-empty text.
    const QString text = TOSKAudioFileHelper::TrackItemToString(pair);
    if (frame)
        frame->SetContent(text);
    else if (!text.isEmpty())
        FHub.AddTagItem(std::make_unique<TOSKID3v2TextField>(AID, text));
    // A total without a number cannot be written as "n/m": it is the user text that other
    // programs write for it, and only while there is no number.
    const QString totalOnly = TTrackTotal::TotalOnlyText(pair);
    // No total-only text means the separate total user text is removed; otherwise it is written or
    // replaced.
    if (totalOnly.isEmpty())
        FHub.DeleteTXXXFrame(totalDescription);
    else
        AddTXXXItemToID3v2List(totalDescription, totalOnly);
    // Frames may have been appended or deleted above, so the links are rebuilt once at the end.
    FHub.ID3v2Iterator()->UpdateFieldLinks();
}

// Index 0 is the first lyrics frame, whatever its description or language. Later lyrics frames
// stay unchanged.
void TOSKAudioFileCanonicalProperties::SetLyrics(const QString& AValue)
{
    TID3v2TagIterator* iterator = FHub.ID3v2Iterator();
    if (TOSKID3v2USLTField* lyrics = iterator->USLTItem(0)) {
        lyrics->SetContent(AValue);
        return;
    }
    FHub.AddTagItem(std::make_unique<TOSKID3v2USLTField>("Unsynchronized Lyrics", AValue, "ENG"));
    // Linked at once, so that the lyrics read back and a second call finds this frame.
    iterator->UpdateFieldLinks();
}

void TOSKAudioFileCanonicalProperties::SetRating(int AValue)
{
    // Out-of-range ratings are clamped into one byte: 300 becomes 255 and -5 becomes 0.
    const quint8 rating = static_cast<quint8>(std::clamp(AValue, 0, 255));
    TID3v2TagIterator* iterator = FHub.ID3v2Iterator();
    // FindPOPMFrame is called only when the iterator holds at least one popularimeter.
    TOSKID3v2POPMField* popularimeter = iterator->POPMCount() > 0 ? iterator->FindPOPMFrame(DefaultRatingEmail) : nullptr;
    if (popularimeter) {
        popularimeter->SetRating(rating);
    } else {
        FHub.AddTagItem(std::make_unique<TOSKID3v2POPMField>(DefaultRatingEmail, rating));
        iterator->UpdateFieldLinks();
    }
    // Runs after either branch, so the hub's separate rating user text is removed on every call.
    FHub.DeleteTelvaneRatingTXXX();
    if (rating != 0)
        return;
    // An unrated file keeps no MusicMatch preference word that would bring a rating back.
    const TOSKID3v2CommentField* preference = iterator->FindCOMMFrame(PreferenceComment);
    // The comparison is case-insensitive through toUpper: "very good" matches "VERY GOOD".
    if (preference && MusicMatchRatingWords.contains(preference->Content().toUpper()))
        FHub.DeleteMMJBRating();
}

void TOSKAudioFileCanonicalProperties::SetCustomTagField(int ANumber, const QString& AValue)
{
    // ANumber is not range-checked here; any number is formatted into both descriptions.
    AddTXXXItemToID3v2List(QString("#Telvane Custom Field %1").arg(ANumber), AValue);
    if (TOSKID3v2CommentField* comment = FHub.ID3v2Iterator()->FindCOMMFrame(QString("Songs-DB_Custom%1").arg(ANumber)))
        comment->SetContent(AValue);
}

void TOSKAudioFileCanonicalProperties::SetQuality(int AValue)
{
    // The number is stored as the text QualityToString gives, in the "Songs-DB_Preference"
    // comment.
    AddCOMMItemToID3v2List("Songs-DB_Preference", TOSKAudioFileHelper::QualityToString(AValue));
}

void TOSKAudioFileCanonicalProperties::SetMusicBrainzRecordingID(const QString& AValue)
{
    // The UFID is written before the user text, and both always take the value.
    AddUFIDItemToID3v2List(TOSKAudioFileID3v2PropertyGetter::MusicBrainzOwner, AValue);
    AddTXXXItemToID3v2List("MusicBrainz Recording Id", AValue);
}

QString TOSKAudioFileCanonicalProperties::OptimalAlbumSortOrder(TOSKAudioFileAbstractPropertyGetter& AGetter)
{
    // The four Optimal readers each ask the getter for both properties and then apply FirstOf.
    return FirstOf(AGetter.GetAlbumSortOrder(), AGetter.GetAlbum());
}

QString TOSKAudioFileCanonicalProperties::OptimalArtistSortOrder(TOSKAudioFileAbstractPropertyGetter& AGetter)
{
    return FirstOf(AGetter.GetArtistSortOrder(), AGetter.GetArtist());
}

QString TOSKAudioFileCanonicalProperties::OptimalTitleSortOrder(TOSKAudioFileAbstractPropertyGetter& AGetter)
{
    return FirstOf(AGetter.GetTitleSortOrder(), AGetter.GetTitle());
}

QString TOSKAudioFileCanonicalProperties::OptimalAlbumArtist(TOSKAudioFileAbstractPropertyGetter& AGetter)
{
    return FirstOf(AGetter.GetAlbumArtist(), AGetter.GetArtist());
}

// For WAVE the WAV getter is asked first, then ID3v2. Every type not listed (for example aftMPEG)
// uses ID3v2 and APEv2 in the order AGiveAPE2Priority sets.
std::vector<TOSKAudioFileAbstractPropertyGetter*> TOSKAudioFileCanonicalProperties::CustomFieldSources(
    TOSKAudioFileFileTypes AFileType, bool AGiveAPE2Priority, const TOSKFormatPropertyGetters& AGetters)
{
    std::vector<TOSKAudioFileAbstractPropertyGetter*> sources;
    switch (AFileType) {
    case aftOGG:
    case aftOpus:
    case aftFLAC:
        sources = {AGetters.VorbisComments};
        break;
    case aftWMA:
        sources = {AGetters.ASF};
        break;
    case aftM4A:
        sources = {AGetters.MP4};
        break;
    case aftWAVE:
        sources = {AGetters.WAV, AGetters.ID3v2};
        break;
    case aftID3v2Cache:
        sources = {AGetters.ID3v2, AGetters.APEv2, AGetters.MP4, AGetters.VorbisComments, AGetters.ASF};
        break;
    default:
        sources = AGiveAPE2Priority ? std::vector{AGetters.APEv2, AGetters.ID3v2}
                                    : std::vector{AGetters.ID3v2, AGetters.APEv2};
        break;
    }
    // Null getters are dropped so callers can dereference every entry. With ID3v2 and APEv2 both
    // null, an MPEG file gets an empty list.
    std::erase(sources, nullptr);
    return sources;
}

QString TOSKAudioFileCanonicalProperties::ChooseCustomTagField(int ANumber, TOSKAudioFileFileTypes AFileType,
                                                               bool AGiveAPE2Priority,
                                                               const TOSKFormatPropertyGetters& AGetters)
{
    using TFieldGetter = QString (TOSKAudioFileAbstractPropertyGetter::*)();
    static constexpr TFieldGetter fields[] = {
        &TOSKAudioFileAbstractPropertyGetter::GetCustomTagField1, &TOSKAudioFileAbstractPropertyGetter::GetCustomTagField2,
        &TOSKAudioFileAbstractPropertyGetter::GetCustomTagField3, &TOSKAudioFileAbstractPropertyGetter::GetCustomTagField4,
        &TOSKAudioFileAbstractPropertyGetter::GetCustomTagField5};
    // Numbers outside 1 to 5 return the empty text without asking any getter. Inside the range,
    // ANumber - 1 indexes the table.
    if (ANumber < 1 || ANumber > 5)
        return QString();
    QString text;
    // Stops at the first non-empty text. If every source is empty, or there are none, the result
    // is the empty text.
    for (TOSKAudioFileAbstractPropertyGetter* source : CustomFieldSources(AFileType, AGiveAPE2Priority, AGetters)) {
        text = (source->*fields[ANumber - 1])();
        if (!text.isEmpty())
            break;
    }
    return text;
}

int TOSKAudioFileCanonicalProperties::ChooseObscure(TOSKAudioFileFileTypes AFileType, bool AGiveAPE2Priority,
                                                    const TOSKFormatPropertyGetters& AGetters)
{
    int value = 0;
    // Stops at the first value above 0. Otherwise the last source's value is kept, or 0 when there
    // are no sources.
    for (TOSKAudioFileAbstractPropertyGetter* source : CustomFieldSources(AFileType, AGiveAPE2Priority, AGetters)) {
        value = source->GetObscure();
        if (value > 0)
            break;
    }
    // A first positive answer of 300 stops the loop and still yields 0. So does a final -1.
    return (value == -1 || value >= 256) ? 0 : value;
}

int TOSKAudioFileCanonicalProperties::RatingOnScale(int ARating)
{
    // The rating is bounded by CheckRatingBounds before SnapRatingToScale places it on the scale.
    return TOSKAudioFileHelper::SnapRatingToScale(TOSKAudioFileHelper::CheckRatingBounds(ARating));
}
