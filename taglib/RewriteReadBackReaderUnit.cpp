#include "taglib/RewriteReadBackReaderUnit.h"

#include "taglib/LoadedStreamFactsUnit.h"
#include "taglib/OSKAudioFileUnit.h"
#include "taglib/model/OSKRewriteReadBackUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QFileInfo>

#include <optional>

namespace {

bool IsAudioType(TOSKAudioFileFileTypes AType)
{
    return AType != aftUnknown && AType != aftID3v2Cache && AType != aftLyrics3Cache && AType != aftCDA
           && AType != aftCustomMedia;
}

QStringList EntriesOfEveryTag(const TOSKAudioFile& AFile)
{
    QStringList entries;
    for (const TOSKAbstractTagClass* tag :
         {static_cast<const TOSKAbstractTagClass*>(&AFile.ID3v2Tag()),
          static_cast<const TOSKAbstractTagClass*>(&AFile.ID3v1Tag()),
          static_cast<const TOSKAbstractTagClass*>(&AFile.APEv2Tag()),
          static_cast<const TOSKAbstractTagClass*>(&AFile.Lyrics3v2Tag()),
          static_cast<const TOSKAbstractTagClass*>(&AFile.VorbisCommentTag()),
          static_cast<const TOSKAbstractTagClass*>(&AFile.M4ATag()),
          static_cast<const TOSKAbstractTagClass*>(&AFile.ASFTag()),
          static_cast<const TOSKAbstractTagClass*>(&AFile.WAVTag())})
        entries << TOSKRewriteReadBack::Entries(*tag);
    return entries;
}

QString TagMismatch(const TOSKAudioFile& AFile, const QStringList& AMeantTags)
{
    QStringList found = EntriesOfEveryTag(AFile);
    for (const QString& entry : AMeantTags) {
        // Each meant entry needs one of its own: a name written twice must be there twice.
        const qsizetype index = found.indexOf(entry);
        if (index < 0)
            return QString("the tag entry \"%1\" is missing").arg(entry.left(80));
        found.removeAt(index);
    }
    return QString();
}

} // namespace

QString TRewriteReadBackReader::StreamFacts(const TOSKAudioFile& AFile)
{
    const TOSKAbstractFile* stream = AFile.ActiveFileClass();
    if (!stream || !stream->Exists())
        return QString();
    const QString facts =
        QString("%1, %2 Hz, %3 channels").arg(stream->FileType()).arg(stream->SampleRate()).arg(stream->Channels());
    // An ADTS stream states no length: its length is estimated from the file's size, which the
    // tags change, so it cannot be compared.
    if (AFile.ActiveFileType() == aftAAC)
        return facts;
    return facts + QString(", %1 s").arg(stream->Duration());
}

void TRewriteReadBackReader::RememberLoaded(const TOSKAudioFile& AFile)
{
    if (IsAudioType(AFile.ActiveFileType()))
        TLoadedStreamFacts::Remember(AFile.ActiveFilename(), StreamFacts(AFile));
}

namespace {

// The old file's stream: as a load of it left it when the file has not changed since, else read.
QString OldStreamFacts(const QString& ATarget)
{
    if (const std::optional<QString> remembered = TLoadedStreamFacts::Recall(ATarget))
        return *remembered;
    TOSKAudioFile original;
    return original.LoadFromFile(ATarget) ? TRewriteReadBackReader::StreamFacts(original) : QString();
}

} // namespace

QString TRewriteReadBackReader::Mismatch(const QString& ATarget, const QString& ANewFile,
                                         const QStringList& AMeantTags)
{
    const TOSKAudioFileFileTypes type = TOSKAudioFile::FileTypeFromName(ATarget);
    if (!IsAudioType(type))
        return QString();
    try {
        const QString before = QFileInfo::exists(ATarget) ? OldStreamFacts(ATarget) : QString();
        TOSKAudioFile rewritten;
        if (!rewritten.LoadFromFileAs(ANewFile, type))
            return "it cannot be opened";
        const QString after = StreamFacts(rewritten);
        if (after != before && !before.isEmpty())
            return after.isEmpty() ? QString("its stream (%1) is not found").arg(before)
                                   : QString("its stream reads as %1 instead of %2").arg(after, before);
        return TagMismatch(rewritten, AMeantTags);
    } catch (const EOSKTagLibraryError& error) {
        return error.Message();
    }
}

namespace {

// In place from the start as well, for rewrites that begin with a stream object alone, before any
// facade was made.
const bool InstalledAtStart = (TOSKRewriteReadBack::Install(&TRewriteReadBackReader::Mismatch), true);

} // namespace

void TOSKAudioFile::InstallRewriteReadBack()
{
    TOSKRewriteReadBack::Install(&TRewriteReadBackReader::Mismatch);
}

void TOSKAudioFile::RememberLoadedStream() const
{
    TRewriteReadBackReader::RememberLoaded(*this);
}
