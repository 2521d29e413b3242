/*
 * Keeps two owned lists, user text fields and attached-picture fields, each searched by content
 * and reached by position. The Add methods take ownership and hand back a pointer that stays valid
 * as the lists grow, until ClearAll empties them.
 */
#include "taglib/containers/asf/WMATagIteratorUnit.h"

void TWMATagIterator::ClearAll()
{
    FTXXXList.clear();
    FAPICList.clear();
}

TOSKID3v2TXXXWXXXField* TWMATagIterator::FindTXXXFrame(const QString& ADescription) const
{
    // Returns the first match, so with duplicate descriptions the later ones are reached only by
    // index.
    for (const auto& frame : FTXXXList)
        if (frame->Description().compare(ADescription, Qt::CaseInsensitive) == 0)
            return frame.get();
    return nullptr;
}

TOSKID3v2TXXXWXXXField* TWMATagIterator::AddTXXXFrame(std::unique_ptr<TOSKID3v2TXXXWXXXField> AFrame)
{
    FTXXXList.push_back(std::move(AFrame));
    return FTXXXList.back().get();
}

TOSKID3v2TXXXWXXXField* TWMATagIterator::TXXXFrame(int AIndex) const
{
    // Any index outside 0 to count-1 gives nullptr.
    return AIndex >= 0 && AIndex < TXXXCount() ? FTXXXList[static_cast<size_t>(AIndex)].get() : nullptr;
}

int TWMATagIterator::FindAPICIndexForType(int AType) const
{
    for (int index = 0; index < APICCount(); ++index)
        if (FAPICList[static_cast<size_t>(index)]->PictureType() == AType)
            return index;
    return -1;
}

TOSKID3v2AttachedPictureField* TWMATagIterator::AddAPICFrame(std::unique_ptr<TOSKID3v2AttachedPictureField> AFrame)
{
    FAPICList.push_back(std::move(AFrame));
    return FAPICList.back().get();
}

TOSKID3v2AttachedPictureField* TWMATagIterator::APICFrame(int AIndex) const
{
    return AIndex >= 0 && AIndex < APICCount() ? FAPICList[static_cast<size_t>(AIndex)].get() : nullptr;
}
