#pragma once

#include "taglib/id3v2/frames/OSKAudioFileID3v2AttachedPictureFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2TXXXFrameUnit.h"
#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

#include <memory>
#include <vector>

// The WMA tag's cursor over its field list, with the "WM/Text" attributes as user text fields and
// the "WM/Picture" attributes as attached-picture fields (both lists owned).
class TWMATagIterator : public TAbstractTagIterator
{
public:
    explicit TWMATagIterator(const TOSKTagFieldList* AList) : TAbstractTagIterator(AList) {}

    void ClearAll();
    // The typed lists own their fields, so there is nothing to re-link.
    void UpdateFieldLinks() {}

    int TXXXCount() const { return static_cast<int>(FTXXXList.size()); }
    // The first text of that description (case-insensitive); nullptr when none.
    TOSKID3v2TXXXWXXXField* FindTXXXFrame(const QString& ADescription) const;
    TOSKID3v2TXXXWXXXField* AddTXXXFrame(std::unique_ptr<TOSKID3v2TXXXWXXXField> AFrame);
    TOSKID3v2TXXXWXXXField* TXXXFrame(int AIndex) const;

    int APICCount() const { return static_cast<int>(FAPICList.size()); }
    // The first picture of that type; -1 when none.
    int FindAPICIndexForType(int AType) const;
    TOSKID3v2AttachedPictureField* AddAPICFrame(std::unique_ptr<TOSKID3v2AttachedPictureField> AFrame);
    TOSKID3v2AttachedPictureField* APICFrame(int AIndex) const;

private:
    std::vector<std::unique_ptr<TOSKID3v2TXXXWXXXField>> FTXXXList;
    std::vector<std::unique_ptr<TOSKID3v2AttachedPictureField>> FAPICList;
};
