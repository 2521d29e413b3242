/*
 * Maintains the iterator's typed lists, which point into the tag's list without owning anything.
 * UpdateFieldLinks clears them and refills them by frame class and ID. The Find functions search
 * them by description, owner, e-mail or picture type. The picture adders either reload an existing
 * picture of that type or create a new one, which goes into the APIC list and into the tag's list,
 * the list that owns it.
 */
#include "taglib/id3v2/OSKAudioFileID3v2TagIteratorUnit.h"

TID3v2TagIterator::TID3v2TagIterator(TOSKTagFieldList* AList) : TAbstractTagIterator(AList), FOwningList(AList)
{
}

// Only pointers are dropped here; the frames themselves stay in the tag's list.
void TID3v2TagIterator::ClearAll()
{
    // The undefined-frame lists share one element type, so a single loop clears them all.
    for (auto* list : {&FAENCList, &FASPIList, &FCOMRList, &FENCRList, &FEQU2List, &FGEOBList, &FGRIDList,
                       &FLINKList, &FPRIVList, &FSEEKList, &FSIGNList, &FSYLTList, &FUSERList})
        list->clear();
    FAPICList.clear();
    FCOMMList.clear();
    FPOPMList.clear();
    FUFIDList.clear();
    FTXXXList.clear();
    FUSLTList.clear();
    FWXXXList.clear();
}

std::vector<TOSKID3v2UndefinedField*>* TID3v2TagIterator::UndefinedListFor(const QByteArray& AKey)
{
    // Each ID maps to a pointer to a member, applied to this with ->*. The table is static, so it
    // is built once for all iterators.
    static const std::pair<const char*, std::vector<TOSKID3v2UndefinedField*> TID3v2TagIterator::*> lists[] = {
        {"AENC", &TID3v2TagIterator::FAENCList}, {"ASPI", &TID3v2TagIterator::FASPIList},
        {"COMR", &TID3v2TagIterator::FCOMRList}, {"ENCR", &TID3v2TagIterator::FENCRList},
        {"EQU2", &TID3v2TagIterator::FEQU2List}, {"GEOB", &TID3v2TagIterator::FGEOBList},
        {"GRID", &TID3v2TagIterator::FGRIDList}, {"LINK", &TID3v2TagIterator::FLINKList},
        {"PRIV", &TID3v2TagIterator::FPRIVList}, {"SEEK", &TID3v2TagIterator::FSEEKList},
        {"SIGN", &TID3v2TagIterator::FSIGNList}, {"SYLT", &TID3v2TagIterator::FSYLTList},
        {"USER", &TID3v2TagIterator::FUSERList}};
    // This is an exact, case-sensitive byte match, so "geob" finds no list.
    for (const auto& [key, list] : lists)
        if (AKey == key)
            return &(this->*list);
    return nullptr;
}

bool TID3v2TagIterator::AddUndefinedFrame(TOSKID3v2UndefinedField* AFrame)
{
    std::vector<TOSKID3v2UndefinedField*>* list = UndefinedListFor(AFrame->Key());
    // An ID with no typed list, such as "MCDI", is refused. The frame then stays only in the tag's
    // list.
    if (!list)
        return false;
    list->push_back(AFrame);
    return true;
}

void TID3v2TagIterator::UpdateFieldLinks()
{
    // Every typed list is rebuilt, so that none keeps a frame that left the tag.
    ClearAll();
    // Frames are taken in tag-list order, so every Item index and every "first match" follows that
    // order.
    for (int i = 0; i < FOwningList->Count(); ++i) {
        TOSKAbstractTagField* field = FOwningList->Items(i);
        const QByteArray& key = field->Key();
        // Class and ID must both agree. The TXXX/WXXX class serves two IDs, so the WXXX branch
        // reuses `user` from the TXXX test. A frame matching no branch, or an undefined frame
        // whose ID has no list, ends up in no typed list.
        if (auto picture = dynamic_cast<TOSKID3v2AttachedPictureField*>(field); picture && key == "APIC")
            FAPICList.push_back(picture);
        else if (auto comment = dynamic_cast<TOSKID3v2CommentField*>(field); comment && key == "COMM")
            FCOMMList.push_back(comment);
        else if (auto user = dynamic_cast<TOSKID3v2TXXXWXXXField*>(field); user && key == "TXXX")
            FTXXXList.push_back(user);
        else if (user && key == "WXXX")
            FWXXXList.push_back(user);
        else if (auto lyrics = dynamic_cast<TOSKID3v2USLTField*>(field); lyrics && key == "USLT")
            FUSLTList.push_back(lyrics);
        else if (auto rating = dynamic_cast<TOSKID3v2POPMField*>(field); rating && key == "POPM")
            FPOPMList.push_back(rating);
        else if (auto identifier = dynamic_cast<TOSKID3v2UFIDField*>(field); identifier && key == "UFID")
            FUFIDList.push_back(identifier);
        else if (auto undefined = dynamic_cast<TOSKID3v2UndefinedField*>(field))
            AddUndefinedFrame(undefined);
    }
}

TOSKID3v2TXXXWXXXField* TID3v2TagIterator::FindTXXXFrame(const QString& ADescription) const
{
    // Both sides are compared upper-cased. When several frames match, the first in list order
    // wins.
    const QString wanted = ADescription.toUpper();
    for (TOSKID3v2TXXXWXXXField* frame : FTXXXList)
        if (frame->Description().toUpper() == wanted)
            return frame;
    return nullptr;
}

TOSKID3v2TXXXWXXXField* TID3v2TagIterator::FindWXXXFrame(const QString& ADescription) const
{
    const QString wanted = ADescription.toUpper();
    for (TOSKID3v2TXXXWXXXField* frame : FWXXXList)
        if (frame->Description().toUpper() == wanted)
            return frame;
    return nullptr;
}

// The owner is matched, not a description.
TOSKID3v2UFIDField* TID3v2TagIterator::FindUFIDFrame(const QString& ADescription) const
{
    const QString wanted = ADescription.toUpper();
    for (TOSKID3v2UFIDField* frame : FUFIDList)
        if (frame->OwnerID().toUpper() == wanted)
            return frame;
    return nullptr;
}

TOSKID3v2CommentField* TID3v2TagIterator::FindCOMMFrame(const QString& ADescription) const
{
    // The language is not compared. An empty ADescription finds the first comment that has no
    // description.
    for (TOSKID3v2CommentField* frame : FCOMMList)
        if (frame->Description().compare(ADescription, Qt::CaseInsensitive) == 0)
            return frame;
    return nullptr;
}

TOSKID3v2POPMField* TID3v2TagIterator::FindPOPMFrame(const QString& AName) const
{
    // AName is compared with the popularimeter's e-mail, ignoring case.
    for (TOSKID3v2POPMField* frame : FPOPMList)
        if (frame->Email().compare(AName, Qt::CaseInsensitive) == 0)
            return frame;
    return nullptr;
}

int TID3v2TagIterator::FindAPICIndexForType(int AType) const
{
    // The index is into the APIC list, not into the tag's list; -1 when no picture has that type.
    for (int i = 0; i < APICCount(); ++i)
        if (FAPICList[i]->PictureType() == AType)
            return i;
    return -1;
}

int TID3v2TagIterator::FindAPICIndexByTypeAndDescription(int AType, const QString& ADescription) const
{
    // Unlike the other lookups, the description must match exactly, case included.
    for (int i = 0; i < APICCount(); ++i)
        if (FAPICList[i]->PictureType() == AType && FAPICList[i]->Description() == ADescription)
            return i;
    return -1;
}

int TID3v2TagIterator::NumberOfNativeComments() const
{
    return static_cast<int>(std::count_if(FCOMMList.begin(), FCOMMList.end(),
                                          [](const TOSKID3v2CommentField* AFrame) { return AFrame->IsNative(); }));
}

void TID3v2TagIterator::AddPictureFromFile(const QString& AFilename, quint8 AType, const QString& ADescription)
{
    // Only the type is matched. An existing picture keeps its description and gets only the new
    // data.
    const int index = FindAPICIndexForType(AType);
    if (index >= 0) {
        FAPICList[index]->LoadPictureFromFile(AFilename);
        return;
    }
    auto picture = std::make_unique<TOSKID3v2AttachedPictureField>(AType, ADescription);
    picture->LoadPictureFromFile(AFilename);
    // The pointer is taken before std::move, which leaves the unique_ptr empty. The tag's list
    // owns the picture from here on.
    FAPICList.push_back(picture.get());
    FOwningList->Add(std::move(picture));
}

void TID3v2TagIterator::AddAPICFrontFromFile(const QString& AFilename)
{
    // Picture type 3 is the front cover.
    AddPictureFromFile(AFilename, 3, "Autocreated");
}

void TID3v2TagIterator::AddAPICArtistFromFile(const QString& AFilename, const QString& AArtist)
{
    // An empty artist name is replaced by "Autocreated".
    AddPictureFromFile(AFilename, 8, AArtist.isEmpty() ? QString("Autocreated") : AArtist);
}
