/*
 * Owns the rows of a conversion's file list, each on the heap behind a unique_ptr. A reference
 * returned by Item or AddFileEx therefore stays valid as the list grows, until ClearList or a copy
 * empties it. Item rejects a bad index with std::out_of_range, and every accessor goes through it.
 * The copy methods clear the list first and then duplicate each chosen row. AddFile and AddTrack
 * drop duplicates before calling AddFileEx, which fills every field it is given.
 */
#include "engine/ToolFileListUnit.h"

#include "util/OSKClassHelperUnit.h"

#include <QFileInfo>

#include <stdexcept>

TFileListItemEx& TToolFileList::Item(int AIndex)
{
    // Throws instead of reading past the vector for a negative or too large index.
    if (AIndex < 0 || AIndex >= GetCount())
        throw std::out_of_range("File list index out of bounds");
    return *FItems[AIndex];
}

const TFileListItemEx& TToolFileList::Item(int AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount())
        throw std::out_of_range("File list index out of bounds");
    return *FItems[AIndex];
}

void TToolFileList::UpdateFilenames(int AIndex, const QString& AOldFilename, const QString& ANewFilename)
{
    TFileListItemEx& item = Item(AIndex);
    item.OldFilename = AOldFilename;
    item.Filename = ANewFilename;
}

void TToolFileList::UpdateFilename(int AIndex, const QString& ANewFilename)
{
    Item(AIndex).Filename = ANewFilename;
}

void TToolFileList::CopyFrom(const TToolFileList& ASource, bool AOnlyModified)
{
    // ClearList also resets Flag.
    ClearList();
    for (const auto& item : ASource.FItems)
        if (!AOnlyModified || item->Modified)
            FItems.push_back(std::make_unique<TFileListItemEx>(*item));
}

void TToolFileList::CopyFromWithSkipCheck(const TToolFileList& ASource)
{
    ClearList();
    for (const auto& item : ASource.FItems) {
        // Skipped rows are left out, so every copied row has Skipped false.
        if (item->Skipped)
            continue;
        FItems.push_back(std::make_unique<TFileListItemEx>(*item));
        FItems.back()->Skipped = false;
    }
}

void TToolFileList::AddFile(const QString& AFilename, int ADatabaseID, bool ACopyOriginal)
{
    // Matches only rows with track 0, so a track of an album image with the same file name never
    // counts; the same path with DatabaseID 3 and 4 gives two rows.
    for (const auto& item : FItems)
        if (item->IsSameSource(AFilename, 0) && item->DatabaseID == ADatabaseID)
            return;
    // A new GUID becomes the cache name; OldFilename stays empty, Modified false, and Exists is
    // checked at this moment.
    AddFileEx(QString(), AFilename, TOSKClassHelper::GetNewGUID(), ADatabaseID, false,
              QFileInfo::exists(AFilename), ACopyOriginal);
}

void TToolFileList::AddTrack(const QString& AFilename, int ATrack, const std::shared_ptr<const TAlbumImage>& AAlbum)
{
    for (const auto& item : FItems)
        if (item->IsSameSource(AFilename, ATrack))
            return;
    TFileListItemEx& item = AddFileEx(QString(), AFilename, TOSKClassHelper::GetNewGUID(), -1, false,
                                      QFileInfo::exists(AFilename), false);
    item.CueTrack = ATrack;
    item.Album = AAlbum;
}

TFileListItemEx& TToolFileList::AddFileEx(const QString& AOldFilename, const QString& AFilename,
                                          const QString& ACacheFilename, int ADatabaseID, bool AModified,
                                          bool AExists, bool ACopyOriginal)
{
    auto item = std::make_unique<TFileListItemEx>();
    item->OldFilename = AOldFilename;
    item->Filename = AFilename;
    item->CacheFilename = ACacheFilename;
    item->DatabaseID = ADatabaseID;
    item->Modified = AModified;
    item->Exists = AExists;
    item->CopyOriginalContents = ACopyOriginal;
    FItems.push_back(std::move(item));
    // Returns the heap item, so the caller can fill further fields such as CueTrack.
    return *FItems.back();
}

void TToolFileList::ClearList()
{
    FItems.clear();
    Flag = false;
}

void TToolFileList::GetFileList(QStringList& AList) const
{
    // Appends to AList without clearing it first.
    for (const auto& item : FItems)
        AList << item->Filename;
}
