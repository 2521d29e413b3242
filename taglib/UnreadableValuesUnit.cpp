#include "taglib/UnreadableValuesUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/ape/OSKAudioFileAPE2TypesUnit.h"
#include "taglib/model/OSKAudioFileHelperUnit.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {

enum class TValueForm { Number, WholeNumber, Pair, Ratings, Date };

struct TCheckedKey
{
    const char* Key;
    TValueForm Form;
};

// The entries the Vorbis comment reader turns into numbers, pairs, ratings and dates.
const TCheckedKey VorbisKeys[] = {
    {"TRACKNUMBER", TValueForm::Pair},      {"DISCNUMBER", TValueForm::Pair},
    {"TRACKTOTAL", TValueForm::Number},     {"TOTALTRACKS", TValueForm::Number},
    {"DISCTOTAL", TValueForm::Number},      {"TOTALDISCS", TValueForm::Number},
    {"K2_OBSCURE", TValueForm::Number},     {"K2_RELEASE_TYPE", TValueForm::Number},
    {"K2_QUALITY", TValueForm::Number},     {"RATING", TValueForm::Number},
    {"K2_RATING", TValueForm::Ratings},     {"DATE", TValueForm::Date},
    {"ORIGYEAR", TValueForm::Date},         {"K2_ORIGINAL_DATE", TValueForm::Date},
    {"K2_TAGGING_TIME", TValueForm::Date},  {"RELEASEYEAR", TValueForm::Date},
    {"K2_RELEASE_YEAR", TValueForm::Date},  {"BPM", TValueForm::WholeNumber},
};

// The items the APEv2 reader turns into numbers, pairs, ratings and dates.
const TCheckedKey APEv2Keys[] = {
    {"Track", TValueForm::Pair},           {"Disc", TValueForm::Pair},
    {"K2_CD", TValueForm::Pair},           {"K2_Obscure", TValueForm::Number},
    {"K2_ReleaseType", TValueForm::Number}, {"K2_Quality", TValueForm::Number},
    {"K2_Rating", TValueForm::Ratings},    {"Year", TValueForm::Date},
    {"Record Date", TValueForm::Date},     {"K2_OriginalRecordingDate", TValueForm::Date},
    {"K2_TaggingTime", TValueForm::Date},  {"K2_ReleaseYear", TValueForm::Date},
};

bool IsNumber(const QString& AText)
{
    bool ok = false;
    AText.trimmed().toInt(&ok);
    return ok;
}

// "5" or "5/12"; either part may be left out ("/12"), but what is there is a number.
bool IsPair(const QString& AText)
{
    const QStringList parts = AText.split('/');
    return parts.size() <= 2
        && std::all_of(parts.begin(), parts.end(), [](const QString& APart) { return APart.trimmed().isEmpty() || IsNumber(APart); });
}

// "value" or "e-mail=value" entries separated by ";", each value a number.
bool IsRatingList(const QString& AText)
{
    const QStringList entries = AText.split(';');
    return std::all_of(entries.begin(), entries.end(), [](const QString& AEntry) {
        return IsNumber(AEntry.mid(AEntry.indexOf('=') + 1));
    });
}

// A date is taken when its parts, written again, give the same digits: the separators may
// differ ("2004/07/21"), but a day-first date ("21.07.2004") or fractions of a second are not
// what a date record holds.
bool IsKnownDate(const QString& AText)
{
    static const QRegularExpression nonDigits("\\D");
    const QString written = TOSKAudioFileHelper::GetDateTimeStringForSave(TOSKAudioFileHelper::GetDateItem(AText.trimmed()));
    return QString(written).remove(nonDigits) == QString(AText).remove(nonDigits);
}

// What the form of AText lacks, or "" when the text has that form.
QString Problem(TValueForm AForm, const QString& AText)
{
    switch (AForm) {
    case TValueForm::Number:
        return IsNumber(AText) ? QString() : QStringLiteral("is not a number");
    case TValueForm::WholeNumber:
        return IsNumber(AText) ? QString() : QStringLiteral("is not a whole number");
    case TValueForm::Pair:
        return IsPair(AText) ? QString() : QStringLiteral("is not a number");
    case TValueForm::Ratings:
        return IsRatingList(AText) ? QString() : QStringLiteral("is not a number");
    case TValueForm::Date:
        return IsKnownDate(AText) ? QString() : QStringLiteral("is not a date of a known form");
    }
    return QString();
}

template <size_t N>
QStringList Check(const TCheckedKey (&AKeys)[N], const std::function<QString(const QString&)>& ATextOf)
{
    QStringList unreadable;
    for (const TCheckedKey& key : AKeys) {
        const QString name = QString::fromLatin1(key.Key);
        const QString text = ATextOf(name);
        if (text.trimmed().isEmpty())
            continue;
        const QString problem = Problem(key.Form, text);
        if (!problem.isEmpty())
            unreadable << QString("%1 \"%2\" %3").arg(name, QString(text).replace(QChar(0), "; "), problem);
    }
    return unreadable;
}

// "Cover Art (Other)" and the further pictures of that kind ("Cover Art (Other 2)") are of the
// kind Other; any other key that reads as Other names a kind the reader does not know.
bool NamesAKnownKind(const QByteArray& AKey)
{
    static const QRegularExpression other("^(cover art \\()?other( \\d+)?\\)?$", QRegularExpression::CaseInsensitiveOption);
    return APEPictureTypeFromKey(AKey) > 0 || other.match(QString::fromLatin1(AKey)).hasMatch();
}

QStringList UnreadableAPEPictures(const TOSKAudioFile& AFile)
{
    QStringList unreadable;
    const TAPEv2TagIterator* images = AFile.APEv2Iterator();
    for (int index = 0; index < images->APICCount(); ++index) {
        const TOSKAPE2ImageField* image = images->APICItems(index);
        const QString key = QString::fromLatin1(image->Key());
        if (image->MIME() == "Unknown")
            unreadable << QString("picture \"%1\" is of an image type that is not carried").arg(key);
        else if (!NamesAKnownKind(image->Key()))
            unreadable << QString("picture \"%1\" is of a kind that is not carried (kept as Other)").arg(key);
    }
    return unreadable;
}

} // namespace

QStringList TUnreadableValues::Of(const TOSKAudioFile& AFile)
{
    QStringList unreadable;
    const TOSKAudioFileFileTypes type = AFile.ActiveFileType();
    if (type == aftFLAC || type == aftOGG || type == aftOpus)
        unreadable << Check(VorbisKeys, [&AFile](const QString& AKey) { return AFile.VorbisCommentTag().GetContentByKey(AKey); });
    if (type != aftMPEG && AFile.APEv2Tag().Exists()) {
        unreadable << Check(APEv2Keys, [&AFile](const QString& AKey) { return AFile.APEv2Tag().GetContentByKey(AKey); });
        unreadable << UnreadableAPEPictures(AFile);
    }
    return unreadable;
}
