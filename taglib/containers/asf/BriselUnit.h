#pragma once

#include "taglib/containers/asf/WMAAttributeInternalUnit.h"

#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class TASFHeader;

// The attribute store of a WMA file: reads every attribute of the ASF header (Content
// Description, Extended Content Description, Metadata and Metadata Library objects) into a list
// in the file's order, lets the list be changed by name, and writes the changes back into the
// file. Writing rewrites the file through a temporary file that replaces it only when complete;
// the data and index objects are copied unchanged.
class TBrisel
{
public:
    TBrisel() = default;
    TBrisel(const TBrisel&) = delete;
    TBrisel& operator=(const TBrisel&) = delete;

    // False when the file cannot be opened or does not start with an ASF header; the list is
    // then empty.
    bool ReadFile(const QString& AFilename);
    bool ReadFromDevice(QIODevice& ADevice);
    // The list's string attributes and pictures into the file (see the unit); a string attribute
    // whose text is empty is removed from the file instead.
    void ApplyChanges(const QString& AFilename);
    // Removes every attribute of the file (those of single streams, which describe the stream
    // and are no tags, stay).
    void ClearAllTags(const QString& AFilename);

    // Removes every "WM/Picture" attribute from the list.
    void ClearAPIC();
    // Names compare without regard to case; the first match.
    bool AttributeExists(const QString& AName) const { return GetAttributeByName(AName) != nullptr; }
    TWMAAttributeInternal* GetAttributeByName(const QString& AName) const;
    // The first attribute of that name takes the text, or a new string attribute is appended.
    void AddStringAttribute(const QString& AName, const QString& AContent);
    // The attributes of that name take the text. A text of several values (separated by zero
    // characters, as the hub keeps them) becomes one attribute per value, as other programs
    // write several artists; the first attributes of the name take the values, the others are
    // dropped, and new string attributes are appended for the rest. An empty text leaves one
    // empty attribute, which the write removes from the file, and appends nothing.
    void UpdateItem(const QString& AName, const QString& AContent);
    void RemoveAttribute(const QString& AName);
    void AddPictureFromAPIC(const TOSKID3v2AttachedPictureField& APIC);

    // Walks over the attributes whose picture (text) exists; -1 at the end.
    int GetFirstPictureIndex() const { return NextIndex(-1, true); }
    int GetNextPictureIndex(int AIndex) const { return NextIndex(AIndex, true); }
    int GetFirstTXXXIndex() const { return NextIndex(-1, false); }
    int GetNextTXXXIndex(int AIndex) const { return NextIndex(AIndex, false); }

    bool AnyTags() const { return !FAttributeList.empty(); }
    int PictureCount() const;
    int AttributeCount() const { return static_cast<int>(FAttributeList.size()); }
    TWMAAttributeInternal& Attribute(int AIndex) const { return *FAttributeList.at(static_cast<size_t>(AIndex)); }

private:
    int NextIndex(int AIndex, bool APicture) const;
    TWMAAttributeInternal& Append(const QString& AName, int ADataType);

    int FFirstPicture = -1;
    int FFirstTXXX = -1;
    std::vector<std::unique_ptr<TWMAAttributeInternal>> FAttributeList;
};
