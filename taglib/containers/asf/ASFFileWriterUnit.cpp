/*
 * Rewrites an ASF file's attributes: the header is read and checked, its attributes pass through
 * the caller's change, and a new header is composed and written to a replacement file, followed by
 * the rest of the original copied in blocks. Every failure throws EOSKTagLibraryError before
 * Commit.
 */
#include "taglib/containers/asf/ASFFileWriterUnit.h"

#include "taglib/containers/asf/ASFHeaderUnit.h"
#include "taglib/model/OSKReplacementFileUnit.h"
#include "taglib/model/OSKRewriteReadBackUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QFile>

namespace {

// One mebibyte per read, so the copy never holds more of the file in memory.
constexpr qint64 CopyBlockSize = 1024 * 1024;

// The bytes of ASource from its position to its end into ATarget.
void CopyRest(QFile& ASource, QFile& ATarget, qint64 ACount)
{
    while (ACount > 0) {
        const QByteArray block = ASource.read(std::min(ACount, CopyBlockSize));
        // A failed or early-ending read yields an empty block, which throws instead of looping
        // forever on a file shorter than ACount.
        if (block.isEmpty() || ATarget.write(block) != block.size())
            throw EOSKTagLibraryError(
                QString("Unable to write the file %1: %2").arg(ATarget.fileName(), ATarget.errorString()));
        ACount -= block.size();
    }
}

// The text attributes as the new file must answer them when it is read back.
QStringList TextEntries(const QList<TASFAttribute>& AAttributes)
{
    QStringList entries;
    for (const TASFAttribute& attribute : AAttributes)
        if (attribute.DataType == adtString && !attribute.Text.isEmpty())
            entries << TOSKRewriteReadBack::Entry(attribute.Name, attribute.Text);
    return entries;
}

} // namespace

void TASFFileWriter::ChangeAttributes(const QString& AFilename, const TAttributeChange& AChange)
{
    QFile source(AFilename);
    if (!source.open(QIODevice::ReadOnly))
        throw EOSKTagLibraryError(QString("Unable to open the file %1: %2").arg(AFilename, source.errorString()));
    TASFHeader header;
    header.Read(source);
    if (!header.IsASF())
        throw EOSKTagLibraryError(QString("%1 is not an ASF file; its tags are not written").arg(AFilename));
    if (!header.IsSound())
        throw EOSKTagLibraryError(QString("The ASF header of %1 is damaged; the file is not written").arg(AFilename));
    // Everything after the header object (the data and index objects); Compose adds it to the new
    // header's size for the File Properties file size.
    const qint64 restSize = source.size() - header.Size();
    const QList<TASFAttribute> attributes = AChange(header.Attributes());
    const QByteArray newHeader = header.Compose(attributes, restSize);

    TOSKReplacementFile target(AFilename, TOSKReplacementFile::TemporaryNameFor(AFilename));
    if (!target.Create())
        throw EOSKTagLibraryError(QString("Unable to create the file %1: %2").arg(AFilename, target.errorString()));
    target.SetMeantTags(TextEntries(attributes));
    // The source is moved to the end of its old header so the copy starts at the data object.
    if (target.write(newHeader) != newHeader.size() || !source.seek(header.Size()))
        throw EOSKTagLibraryError(QString("Unable to write the file %1: %2").arg(AFilename, target.errorString()));
    CopyRest(source, target, restSize);
    // Taken before the source is closed and handed to Commit with the new file.
    const QFileDevice::Permissions permissions = source.permissions();
    source.close();
    if (!target.Commit(permissions))
        throw EOSKTagLibraryError(QString("Unable to write the file %1: %2").arg(AFilename, target.errorString()));
}
