#include "taglib/model/OSKRewriteReadBackUnit.h"

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

#include <atomic>

namespace {

std::atomic<TOSKRewriteReadBack::TReader> InstalledReader{nullptr};

// A text or number field by its value; any other field (a picture, a binary frame) by its
// description, which tells its kind, size and content alike for the written and the read field.
QString TextOf(const TOSKAbstractTagField& AField)
{
    if (const auto* text = dynamic_cast<const TOSKAbstractTextField*>(&AField))
        return text->Content();
    if (const auto* number = dynamic_cast<const TOSKAbstractValueField*>(&AField))
        return QString::number(number->Content());
    return AField.ToString();
}

} // namespace

void TOSKRewriteReadBack::Install(TReader AReader)
{
    InstalledReader.store(AReader);
}

QString TOSKRewriteReadBack::Mismatch(const QString& ATarget, const QString& ANewFile, const QStringList& AMeantTags)
{
    const TReader reader = InstalledReader.load();
    return reader ? reader(ATarget, ANewFile, AMeantTags) : QString();
}

QStringList TOSKRewriteReadBack::Entries(const TOSKAbstractTagClass& ATag)
{
    QStringList entries;
    const TOSKTagFieldList& fields = ATag.TagList();
    for (int index = 0; index < fields.Count(); ++index) {
        const TOSKAbstractTagField* field = fields.Items(index);
        if (field && field->Exists())
            entries << Entry(QString::fromUtf8(field->Key()), TextOf(*field));
    }
    return entries;
}

QString TOSKRewriteReadBack::Entry(const QString& AKey, const QString& AText)
{
    return AKey.toLower() + "=" + AText;
}
