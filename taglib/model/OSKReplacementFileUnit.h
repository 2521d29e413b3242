#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

// The new file of a rewrite. It is made beside the file it replaces, under a temporary name, and
// takes that file's name only in Commit, once every byte is written and on disc; until then the
// original is untouched. A replacement that is not committed (an error, an exception) is removed
// with its object, so no temporary file is left behind. Every step asks TOSKWriteFault first.
// Before the rename the new file is read back (TOSKRewriteReadBack): a file that does not hold
// the old one's stream and the tags meant for it never replaces the old one.
class TOSKReplacementFile : public QFile
{
public:
    TOSKReplacementFile(const QString& ATarget, const QString& ATemporary);
    ~TOSKReplacementFile() override;
    TOSKReplacementFile(const TOSKReplacementFile&) = delete;
    TOSKReplacementFile& operator=(const TOSKReplacementFile&) = delete;

    // Creates the temporary file (empty) for writing; false with errorString() on failure.
    bool Create();
    // Writes the buffered bytes, syncs them to disc, gives the file APermissions (and, when valid,
    // the last-write time AModified), reads it back and renames it over the target. False with
    // errorString() on failure; the target is then as it was.
    bool Commit(QFileDevice::Permissions APermissions, const QDateTime& AModified = QDateTime());
    // The tag entries (TOSKRewriteReadBack::Entries) that the new file must hold when read back.
    void SetMeantTags(const QStringList& AEntries) { FMeantTags = AEntries; }
    // For bytes that are the whole file as given (a cache, a repaired stream): nothing to read back.
    void SkipReadBack() { FReadBack = false; }

    const QString& Target() const { return FTarget; }
    // The usual temporary name beside a file: the name with "~" appended, or for names of 256
    // characters or more (which could not grow) the last character replaced by "~".
    static QString TemporaryNameFor(const QString& AFilename);

protected:
    qint64 writeData(const char* AData, qint64 ALength) override;

private:
    bool Fail(const QString& AReason);

    QString FTarget;
    // Only a file this object made is removed: a name that was taken already is not ours.
    bool FCreated = false;
    bool FCommitted = false;
    bool FReadBack = true;
    QStringList FMeantTags;
};
