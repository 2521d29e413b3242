/*
 * Turns a loaded audio file into the examiner's groups of rows, one for the file's properties and
 * one for each tag format the file contains. Every row has a frame name, content, extended text
 * and an icon kind. Pictures and unknown binary fields show a byte count instead of their data,
 * and values joined by zero characters are shown split apart. ExaminerGroups picks the groups from
 * GetTags and sorts each group's rows by name. Labels come from PropertiesText, which prefers the
 * loaded translation and otherwise uses the English fallback.
 */
#include "ui/TagExaminerRowsUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/asf/ASFAttributeUnit.h"
#include "taglib/containers/asf/BriselUnit.h"
#include "taglib/containers/mp4/OSKM4ABooleanFieldUnit.h"
#include "taglib/containers/mp4/OSKM4ACustomFieldUnit.h"
#include "taglib/containers/mp4/OSKM4AInt16FieldUnit.h"
#include "taglib/containers/mp4/OSKM4APictureContainerAtomUnit.h"
#include "taglib/containers/mp4/OSKM4APictureDataAtomUnit.h"
#include "taglib/containers/mp4/OSKM4ATextFieldUnit.h"
#include "taglib/containers/mp4/OSKM4ATrackNumberFieldUnit.h"
#include "taglib/containers/mp4/OSKM4AUnkownFieldUnit.h"
#include "taglib/containers/flac/FLACPictureUnit.h"
#include "taglib/containers/vorbis/OSKVorbisCommentFieldUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2AttachedPictureFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2CommentFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2PCNTFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2POPMFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2TXXXFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2TextFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2UFIDFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2USLTFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2UndefinedFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2WebFrameUnit.h"
#include "ui/PictureTypeListUnit.h"
#include "ui/UIHelpersUnit.h"
#include "util/ACGlobalUnit.h"
#include "util/ACTranslationUnit.h"
#include "util/OSKClassHelperUnit.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

using UIHelpers::Format;

// Fills the translated pattern with the byte count, e.g. 2048 gives "[2048 bytes of binary data]".
QString BinaryDataText(qint64 ASize)
{
    return Format(PropertiesText(13, "[%d bytes of binary data]"), {QString::number(ASize)});
}

// E.g. name "APIC" with description "Cover" gives "APIC (Description: Cover)".
QString DescribedName(const QString& AName, const QString& ADescription)
{
    return Format(PropertiesText(14, "%s (Description: %s)"), {AName, ADescription});
}

// These words are not translated, unlike the VBR row, which uses PropertiesText 9 and 10.
QString YesNo(bool AValue)
{
    return AValue ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Several values of one field are kept joined by zero characters.
QString ShownText(const QString& AText)
{
    // "Rock\0Pop" becomes "Rock / Pop". Empty parts are dropped, so a trailing zero adds nothing
    // and a text of only zeros becomes empty.
    return AText.split(QChar(0), Qt::SkipEmptyParts).join(" / ");
}

// --- The file ---

TExaminerGroup FileGroup(const TOSKAudioFile& AFile, const QString& AFilename)
{
    const QFileInfo info(AFilename);
    // The active stream may be null, and every use below checks for that.
    const TOSKAbstractFile* stream = AFile.ActiveFileClass();
    // Format prefers the stream's version text, then its file type, and is empty when there is no
    // stream.
    const QString format = stream && !stream->Version().isEmpty() ? stream->Version()
                           : stream                              ? stream->FileType()
                                                                 : QString();
    // Every property row has the eikFileProperty kind, which the frame shows with no icon.
    const auto property = [](int AIndex, const char* AFallback, const QString& AContent) {
        return TExaminerRow{PropertiesText(AIndex, AFallback), AContent, QString(), eikFileProperty};
    };
    std::vector<TExaminerRow> rows{
        property(2, "Folder", QDir::toNativeSeparators(info.absolutePath())),
        property(3, "File name", info.fileName()),
        property(4, "File size", TOSKClassHelper::FixSize(true, info.size())),
    };
    // Length, format, bitrate, VBR, sample rate and profile rows are added only when the stream
    // exists.
    if (stream && stream->Exists()) {
        rows.push_back(property(5, "Length", TOSKClassHelper::FormatTime(true, stream->Duration())));
        rows.push_back(property(6, "Format", format));
        rows.push_back(property(7, "Bitrate", QString("%1 kbps").arg(stream->Bitrate())));
        rows.push_back(property(8, "VBR", stream->IsVBR() ? PropertiesText(9, "Yes") : PropertiesText(10, "No")));
        rows.push_back(property(11, "Sample rate", QString("%1 Hz").arg(stream->SampleRate())));
        rows.push_back(property(12, "Profile", stream->ProfileName()));
    }
    // Rows with empty content are dropped, so e.g. a stream without a profile name shows no
    // Profile row.
    std::erase_if(rows, [](const TExaminerRow& ARow) { return ARow.Content.isEmpty(); });
    return {PropertiesText(1, "File properties"), std::move(rows)};
}

// --- ID3v1, Lyrics3v2, WAV: plain text and number fields ---

void AddPlainField(std::vector<TExaminerRow>& ARows, const TOSKAbstractTagField& AField)
{
    // The key is read as Latin-1 and trimmed, so a key padded with spaces shows without them.
    const QString name = QString::fromLatin1(AField.Key()).trimmed();
    // Text fields are tried first, then number fields; anything else falls back to ToString.
    if (const auto* text = dynamic_cast<const TOSKAbstractTextField*>(&AField))
        ARows.push_back({name, ShownText(text->Content()), QString(), eikText});
    else if (const auto* number = dynamic_cast<const TOSKAbstractValueField*>(&AField))
        ARows.push_back({name, QString::number(number->Content()), QString(), eikNumber});
    else
        ARows.push_back({name, AField.ToString(), QString(), eikText});
}

TExaminerGroup PlainGroup(const QString& ACaption, const TOSKAbstractTagClass& ATag)
{
    TExaminerGroup group{ACaption, {}};
    const TOSKTagFieldList& list = ATag.TagList();
    // Fields that do not exist are skipped, so an empty slot adds no row.
    for (int index = 0; index < list.Count(); ++index)
        if (list.Items(index)->Exists())
            AddPlainField(group.Rows, *list.Items(index));
    return group;
}

// --- ID3v2 ---

// A version 2.3 tag is read into the frames of version 2.4; its date and people frames are
// shown under the names the file stores them by.
const QList<QPair<QByteArray, QString>> Version23FrameIDs = {{"TDRC", "TYER"}, {"TDOR", "TORY"}, {"TIPL", "IPLS"}};

// Only in a 2.3 tag are the three mapped keys renamed, e.g. TDRC shows as TYER. Every other key
// shows as stored.
QString FrameID(const TOSKAbstractTagField& AField, bool AVersion23 = false)
{
    if (AVersion23)
        for (const auto& [version24, version23] : Version23FrameIDs)
            if (AField.Key() == version24)
                return version23;
    return QString::fromLatin1(AField.Key());
}

// Tries the frame kinds that need more than an ID and a value, in this order, and the first match
// wins. Returns true when it added a row, and false so that AddID3v2Field uses its plain handling.
// These names skip the 2.3 mapping.
bool AddID3v2Special(std::vector<TExaminerRow>& ARows, const TOSKAbstractTagField& AField)
{
    const QString id = FrameID(AField);
    if (const auto* picture = dynamic_cast<const TOSKID3v2AttachedPictureField*>(&AField)) {
        ARows.push_back({DescribedName(id, picture->Description()), BinaryDataText(picture->PictureSize()),
                         Format(PropertiesText(16, "Picture format: %s, Picture type: %s"),
                                {QString::fromLatin1(picture->MIMEType()), TPictureTypeList::Name(picture->PictureType())}),
                         eikPicture});
    } else if (const auto* ufid = dynamic_cast<const TOSKID3v2UFIDField*>(&AField)) {
        // E.g. owner "x" gives the name "UFID (id: x)", with the identifier as content.
        ARows.push_back({QString("%1 (id: %2)").arg(id, ufid->OwnerID()), ufid->Content(), QString(), eikText});
    } else if (const auto* popm = dynamic_cast<const TOSKID3v2POPMField*>(&AField)) {
        ARows.push_back({QString("%1 (email: %2)").arg(id, popm->Email()), QString::number(popm->Rating()), QString(),
                         eikNumber});
    } else if (const auto* pcnt = dynamic_cast<const TOSKID3v2PCNTField*>(&AField)) {
        // The play count is shown as a number, but with the binary icon.
        ARows.push_back({id, QString::number(pcnt->Counter()), QString(), eikBinary});
    } else if (const auto* user = dynamic_cast<const TOSKID3v2TXXXWXXXField*>(&AField)) {
        ARows.push_back({DescribedName(id, user->Description()), ShownText(user->Content()), QString(), eikText});
    } else if (const auto* comment = dynamic_cast<const TOSKID3v2CommentField*>(&AField)) {
        // The comment's language is read from Latin-1 bytes, while the lyrics' language below is
        // used as text directly.
        ARows.push_back({DescribedName(id, comment->Description()), comment->Content(),
                         Format(PropertiesText(15, "Language: %s"), {QString::fromLatin1(comment->Language())}), eikText});
    } else if (const auto* lyrics = dynamic_cast<const TOSKID3v2USLTField*>(&AField)) {
        ARows.push_back({DescribedName(id, lyrics->Description()), lyrics->Content(),
                         Format(PropertiesText(15, "Language: %s"), {lyrics->Language()}), eikText});
    } else {
        return false;
    }
    return true;
}

void AddID3v2Field(std::vector<TExaminerRow>& ARows, const TOSKAbstractTagField& AField, bool AVersion23)
{
    if (AddID3v2Special(ARows, AField))
        return;
    // The version 2.3 renaming applies only to frames that reach this plain path.
    const QString id = FrameID(AField, AVersion23);
    if (const auto* web = dynamic_cast<const TOSKID3v2WebField*>(&AField))
        ARows.push_back({id, QString::fromLatin1(web->URL()), QString(), eikText});
    else if (const auto* text = dynamic_cast<const TOSKID3v2TextField*>(&AField))
        ARows.push_back({id, ShownText(text->Content()), QString(), eikText});
    else if (const auto* undefined = dynamic_cast<const TOSKID3v2UndefinedField*>(&AField))
        ARows.push_back({id, BinaryDataText(undefined->Data().size()), QString(), eikBinary});
    else
        ARows.push_back({id, AField.ToString(), QString(), eikBinary});
}

// The caption is "ID3v2." followed by the version text the file reports.
TExaminerGroup ID3v2Group(const TOSKAudioFile& AFile)
{
    TExaminerGroup group{"ID3v2." + AFile.ID3v2TagVersion(), {}};
    const TOSKTagFieldList& list = AFile.ID3v2Tag().TagList();
    for (int index = 0; index < list.Count(); ++index)
        if (list.Items(index)->Exists())
            AddID3v2Field(group.Rows, *list.Items(index), AFile.ID3v2Tag().MajorVersion() == 3);
    return group;
}

// --- APEv2 ---

TExaminerGroup APEv2Group(const TOSKAudioFile& AFile)
{
    TExaminerGroup group{"APEv2", {}};
    const TOSKTagFieldList& list = AFile.APEv2Tag().TagList();
    for (int index = 0; index < list.Count(); ++index) {
        const TOSKAbstractTagField* field = list.Items(index);
        if (!field->Exists())
            continue;
        // APEv2 keys are decoded as UTF-8, unlike the Latin-1 keys of the other tags.
        const QString key = QString::fromUtf8(field->Key());
        // Image fields get their description and picture type, with a label that is not
        // translated. Every other field goes through the plain handling.
        if (const auto* image = dynamic_cast<const TOSKAPE2ImageField*>(field))
            group.Rows.push_back({DescribedName(key, image->ImageDescription()), BinaryDataText(image->PictureData().size()),
                                  Format("Picture format: %s, Picture Type: %s",
                                         {image->MIME(), TPictureTypeList::Name(image->PictureType())}),
                                  eikPicture});
        else
            AddPlainField(group.Rows, *field);
    }
    // Blank names become "?". Because AddPlainField trims keys, a key made only of spaces also
    // ends up as "?".
    for (TExaminerRow& row : group.Rows)
        if (row.FrameName.isEmpty())
            row.FrameName = "?";
    return group;
}

// --- Vorbis comments and FLAC pictures ---

TExaminerGroup VorbisGroup(const TOSKAudioFile& AFile)
{
    TExaminerGroup group{"Vorbis Comments", {}};
    const TOSKTagFieldList& list = AFile.VorbisCommentTag().TagList();
    for (int index = 0; index < list.Count(); ++index) {
        const TOSKAbstractTagField* field = list.Items(index);
        // A comment with several values gives one row per value rather than one joined row. A
        // comment with empty content gives no row at all.
        if (const auto* comment = dynamic_cast<const TOSKVorbisCommentField*>(field)) {
            for (const QString& value : comment->Content().split(QChar(0), Qt::SkipEmptyParts))
                group.Rows.push_back({comment->KeyText(), value, QString(), eikText});
        } else if (const auto* picture = dynamic_cast<const TFLACPicture*>(field); picture && picture->Exists()) {
            // A picture without a key is named METADATA_BLOCK_PICTURE.
            const QString key = picture->Key().isEmpty() ? QStringLiteral("METADATA_BLOCK_PICTURE")
                                                         : QString::fromLatin1(picture->Key());
            group.Rows.push_back(
                {DescribedName(key, picture->Description()), BinaryDataText(picture->PictureData().size()),
                 Format(PropertiesText(18, "Picture format: %s, Picture type: %s, %d x %d pixels, %d bits per pixel"),
                        {QString::fromLatin1(picture->MIME()), TPictureTypeList::Name(static_cast<int>(picture->PictureType())),
                         QString::number(picture->Width()), QString::number(picture->Height()),
                         QString::number(picture->ColorDepth())}),
                 eikPicture});
        }
    }
    return group;
}

// --- ASF attributes, with their types, from the attribute store ---

void AddASFAttribute(std::vector<TExaminerRow>& ARows, const TWMAAttributeInternal& AAttribute)
{
    // The stored data type chooses the row. Any type not listed is shown as its integer content.
    switch (AAttribute.DataType) {
    case adtString:
        ARows.push_back({AAttribute.Name, AAttribute.StringContent, QString(), eikText});
        break;
    case adtBinary:
        // Binary attributes are told apart by name, with case ignored: WM/Text is read as a user
        // text and WM/Picture as a picture when one exists. Any other binary attribute shows only
        // a placeholder.
        if (AAttribute.Name.compare("WM/Text", Qt::CaseInsensitive) == 0) {
            ARows.push_back({DescribedName(AAttribute.Name, AAttribute.TXXX().Description()), AAttribute.TXXX().Content(),
                             QString(), eikText});
        } else if (AAttribute.Name.compare("WM/Picture", Qt::CaseInsensitive) == 0 && AAttribute.APIC().Exists()) {
            const TOSKID3v2AttachedPictureField& picture = AAttribute.APIC();
            // This byte-count text is built here untranslated and worded differently from
            // BinaryDataText.
            ARows.push_back({DescribedName(AAttribute.Name, picture.Description()),
                             QString("[%1 bytes binary data]").arg(picture.PictureSize()),
                             Format("Picture Format: %s, Picture Type: %s",
                                    {QString::fromLatin1(picture.MIMEType()), TPictureTypeList::Name(picture.PictureType())}),
                             eikPicture});
        } else {
            ARows.push_back({AAttribute.Name, UIHelpers::MiscString(70, "[binary data]"), QString(), eikPicture});
        }
        break;
    case adtBool:
        ARows.push_back({AAttribute.Name, YesNo(AAttribute.BooleanContent), QString(), eikNumber});
        break;
    case adtQWord:
        ARows.push_back({AAttribute.Name, QString::number(AAttribute.QWordContent), QString(), eikNumber});
        break;
    case adtGuid:
        // GUID values are not shown; they get the same placeholder as unknown binary data.
        ARows.push_back({AAttribute.Name, UIHelpers::MiscString(70, "[binary data]"), QString(), eikPicture});
        break;
    default:
        ARows.push_back({AAttribute.Name, QString::number(AAttribute.IntegerContent), QString(), eikNumber});
        break;
    }
}

// The attributes are read again from the file by name, not taken from the loaded file object. If
// that read fails, the group has no rows.
TExaminerGroup ASFGroup(const QString& AFilename)
{
    TExaminerGroup group{"ASF/WMA", {}};
    TBrisel attributes;
    if (attributes.ReadFile(AFilename))
        for (int index = 0; index < attributes.AttributeCount(); ++index)
            AddASFAttribute(group.Rows, attributes.Attribute(index));
    return group;
}

// --- MP4 ---

QString AtomName(const TOSKAbstractTagField& AField)
{
    return QString::fromLatin1(AField.Key());
}

void AddM4AField(std::vector<TExaminerRow>& ARows, const TOSKAbstractTagField& AField)
{
    const QString name = AtomName(AField);
    if (const auto* custom = dynamic_cast<const TOSKM4ACustomField*>(&AField)) {
        // Custom atoms are named from their namespace and description, e.g. "----:ns:NAME".
        ARows.push_back({QString("----:%1:%2").arg(custom->Namespace(), custom->Description()), ShownText(custom->Content()),
                         QString(), eikText});
    } else if (const auto* text = dynamic_cast<const TOSKM4ATextField*>(&AField)) {
        ARows.push_back({name, ShownText(text->Content()), QString(), eikText});
    } else if (const auto* number = dynamic_cast<const TOSKM4AInt16Field*>(&AField)) {
        ARows.push_back({name, QString::number(number->Content()), QString(), eikText});
    } else if (const auto* track = dynamic_cast<const TOSKM4ATrackNumberField*>(&AField)) {
        // Negative parts show as 0, e.g. current 3 with total -1 gives "3/0".
        ARows.push_back({name, QString("%1/%2").arg(std::max(track->Value().Current, 0)).arg(std::max(track->Value().Total, 0)),
                         QString(), eikNumber});
    } else if (const auto* flag = dynamic_cast<const TOSKM4ABooleanField*>(&AField)) {
        ARows.push_back({name, YesNo(flag->Value()), QString(), eikNumber});
    } else if (const auto* covers = dynamic_cast<const TOSKM4APictureContainerAtom*>(&AField)) {
        // Each picture in the cover atom becomes its own row under the same atom name. A container
        // with no pictures adds nothing.
        for (int index = 0; index < covers->PictureCount(); ++index) {
            const TPictureDataAtom* picture = covers->Picture(index);
            ARows.push_back({name, BinaryDataText(picture->PictureData().size()),
                             Format(PropertiesText(17, "Picture type: %s"), {QString::fromLatin1(picture->MIMEType())}),
                             eikPicture});
        }
    } else {
        // Unknown atoms show their frame size minus 8, never below 0: a size of 24 shows 16 bytes,
        // and a size under 8 shows 0.
        ARows.push_back({name, BinaryDataText(std::max(0, AField.FrameSize() - 8)), QString(), eikBinary});
    }
}

TExaminerGroup M4AGroup(const TOSKAudioFile& AFile)
{
    TExaminerGroup group{"M4A/QuickTime", {}};
    const TOSKTagFieldList& list = AFile.M4ATag().TagList();
    // Only existing fields are listed.
    for (int index = 0; index < list.Count(); ++index)
        if (list.Items(index)->Exists())
            AddM4AField(group.Rows, *list.Items(index));
    return group;
}

void SortRows(TExaminerGroup& AGroup)
{
    // The sort is stable and ignores case, so rows with equal names, such as several pictures,
    // keep the order of the tag.
    std::stable_sort(AGroup.Rows.begin(), AGroup.Rows.end(), [](const TExaminerRow& ALeft, const TExaminerRow& ARight) {
        return ALeft.FrameName.compare(ARight.FrameName, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

QString PropertiesText(int AIndex, const QString& AFallback)
{
    // The translated text is used only when a translation is loaded and has a non-empty text at
    // that index. Otherwise the fallback is returned.
    if (ACGlobal() && ACGlobal()->TM() && ACGlobal()->TM()->Loaded()) {
        const QString text = ACGlobal()->TM()->PropString(AIndex);
        if (!text.isEmpty())
            return text;
    }
    return AFallback;
}

std::vector<TExaminerGroup> ExaminerGroups(const TOSKAudioFile& AFile, const QString& AFilename)
{
    // The flags of GetTags decide which tag groups are built.
    const TContainedTags tags = AFile.GetTags();
    // The file properties group always comes first, even for a file without tags.
    std::vector<TExaminerGroup> groups{FileGroup(AFile, AFilename)};
    if (tags.ID3v1)
        groups.push_back(PlainGroup("ID3v1", AFile.ID3v1Tag()));
    if (tags.ID3v2)
        groups.push_back(ID3v2Group(AFile));
    if (tags.Lyrics3v2)
        groups.push_back(PlainGroup("Lyrics3v2", AFile.Lyrics3v2Tag()));
    if (tags.APEv2)
        groups.push_back(APEv2Group(AFile));
    if (tags.VorbisComments)
        groups.push_back(VorbisGroup(AFile));
    if (tags.WMA)
        groups.push_back(ASFGroup(AFilename));
    // M4A and WAV are exclusive here: the WAV group appears only when there is no M4A tag.
    if (tags.M4A)
        groups.push_back(M4AGroup(AFile));
    else if (tags.WAV)
        groups.push_back(PlainGroup("WAVE/RIFF", AFile.WAVTag()));
    // The file properties group is sorted too, so its rows end up ordered by their translated
    // labels rather than in the order they were added.
    for (TExaminerGroup& group : groups)
        SortRows(group);
    return groups;
}
