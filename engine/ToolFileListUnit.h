#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TAlbumImage;

// One row of the file list. Filename and OldFilename are partners: before a run Filename is the
// source; in the worker's copy OldFilename is the encoded result; after a run the window's list
// holds the destination in Filename and the source in OldFilename.
struct TFileListItemEx
{
    QString OldFilename;
    QString Filename;
    QString CacheFilename; // a GUID text made when the item is added
    int DatabaseID = 0;
    bool Modified = false; // set when the item was encoded without error
    bool Exists = false;   // whether the source existed when added
    bool CopyOriginalContents = false; // the source already has the output extension
    int NewVolumeID = 0;
    QString NewVolumeName;
    bool Skipped = false;  // set by the pre-conversion checks
    QString BaseFolder;    // the folder the source was added with (its tree is kept below it); empty for a file added alone
    // One track of an album image: Filename is the file its audio lies in, CueTrack its number on
    // Album's sheet. 0 (and no album) for a file converted as a whole. The image's path and the
    // track number together tell the item apart from the other tracks of the image.
    int CueTrack = 0;
    std::shared_ptr<const TAlbumImage> Album;

    bool IsSameSource(const QString& AFilename, int ACueTrack) const { return Filename == AFilename && CueTrack == ACueTrack; }
};

// The owning list of files that travels with a conversion job.
class TToolFileList
{
public:
    TToolFileList() = default;
    TToolFileList(const TToolFileList&) = delete;
    TToolFileList& operator=(const TToolFileList&) = delete;

    int GetCount() const { return static_cast<int>(FItems.size()); }
    TFileListItemEx& Item(int AIndex);
    const TFileListItemEx& Item(int AIndex) const;

    QString GetFilename(int AIndex) const { return Item(AIndex).Filename; }
    QString GetOldFilename(int AIndex) const { return Item(AIndex).OldFilename; }
    int GetCueTrack(int AIndex) const { return Item(AIndex).CueTrack; }
    int GetDatabaseID(int AIndex) const { return Item(AIndex).DatabaseID; }
    bool GetExists(int AIndex) const { return Item(AIndex).Exists; }
    bool GetModified(int AIndex) const { return Item(AIndex).Modified; }
    bool GetCopyOriginalContents(int AIndex) const { return Item(AIndex).CopyOriginalContents; }
    void SetModified(int AIndex, bool AValue) { Item(AIndex).Modified = AValue; }
    void SetCopyOriginalContents(int AIndex, bool AValue) { Item(AIndex).CopyOriginalContents = AValue; }
    void SetSkipped(int AIndex, bool AValue) { Item(AIndex).Skipped = AValue; }
    QString GetBaseFolder(int AIndex) const { return Item(AIndex).BaseFolder; }
    void SetBaseFolder(int AIndex, const QString& AFolder) { Item(AIndex).BaseFolder = AFolder; }

    void UpdateFilenames(int AIndex, const QString& AOldFilename, const QString& ANewFilename);
    void UpdateFilename(int AIndex, const QString& ANewFilename);

    // Clears this list, then deep-copies the items of ASource (only modified ones with
    // AOnlyModified); Skipped travels along.
    void CopyFrom(const TToolFileList& ASource, bool AOnlyModified);
    // Clears this list, then deep-copies the items of ASource that are not skipped.
    void CopyFromWithSkipCheck(const TToolFileList& ASource);

    // Appends a source unless an item with the same Filename and DatabaseID is already there.
    void AddFile(const QString& AFilename, int ADatabaseID, bool ACopyOriginal);
    // Appends track ATrack of AAlbum, whose audio lies in AFilename, unless it is there already.
    void AddTrack(const QString& AFilename, int ATrack, const std::shared_ptr<const TAlbumImage>& AAlbum);
    TFileListItemEx& AddFileEx(const QString& AOldFilename, const QString& AFilename,
                               const QString& ACacheFilename, int ADatabaseID, bool AModified,
                               bool AExists, bool ACopyOriginal);
    void ClearList();
    void GetFileList(QStringList& AList) const;

    QString TempFolder; // kept for the list's owners; the conversion does not use it
    bool Flag = false;  // reset by ClearList; the conversion does not use it

private:
    std::vector<std::unique_ptr<TFileListItemEx>> FItems;
};
