/*
 * Declares the ID3v2 tag iterator, which keeps one pointer vector for each frame kind. The Add
 * functions append to them without any check, the Count and Item functions read them, and the Find
 * functions search them. The picture adders also write through to the tag's list. After frames are
 * removed from that list, UpdateFieldLinks must run before any Item or Find call, or the lists
 * would still hand out frames that left the tag.
 */
#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2AttachedPictureFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2CommentFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2POPMFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2TXXXFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2UFIDFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2USLTFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2UndefinedFrameUnit.h"

#include <vector>

// The iterator of an ID3v2 tag: besides the cursor over the tag's list it keeps one typed list a
// frame kind. The typed lists own nothing; every frame in them is also in the tag's list, and
// UpdateFieldLinks rebuilds them whenever frames were added or removed outside the reader.
class TID3v2TagIterator : public TAbstractTagIterator
{
public:
    // "CreateWithContainer": the tag's list, which AddAPICFrontFromFile may add to.
    explicit TID3v2TagIterator(TOSKTagFieldList* AList);

    // Empties every typed list without deleting any frame. The counts read 0 until
    // UpdateFieldLinks or the Add functions fill the lists again.
    void ClearAll();
    // Refills every typed list from the tag's list, in list order.
    void UpdateFieldLinks();

    // Only stored here. ClearAll and UpdateFieldLinks leave this flag as it is.
    bool ContainsConvertedID3v23Tags() const { return FContainsConvertedID3v23Tags; }
    void SetContainsConvertedID3v23Tags(bool AValue) { FContainsConvertedID3v23Tags = AValue; }

    // These append without checking the frame's ID or whether it is listed already, so a frame
    // added twice is listed twice. The frame must also be in the tag's list.
    void AddAENCFrame(TOSKID3v2UndefinedField* AFrame) { FAENCList.push_back(AFrame); }
    void AddAPICFrame(TOSKID3v2AttachedPictureField* AFrame) { FAPICList.push_back(AFrame); }
    void AddASPIFrame(TOSKID3v2UndefinedField* AFrame) { FASPIList.push_back(AFrame); }
    void AddCOMMFrame(TOSKID3v2CommentField* AFrame) { FCOMMList.push_back(AFrame); }
    void AddCOMRFrame(TOSKID3v2UndefinedField* AFrame) { FCOMRList.push_back(AFrame); }
    void AddENCRFrame(TOSKID3v2UndefinedField* AFrame) { FENCRList.push_back(AFrame); }
    void AddEQU2Frame(TOSKID3v2UndefinedField* AFrame) { FEQU2List.push_back(AFrame); }
    void AddGEOBFrame(TOSKID3v2UndefinedField* AFrame) { FGEOBList.push_back(AFrame); }
    void AddGRIDFrame(TOSKID3v2UndefinedField* AFrame) { FGRIDList.push_back(AFrame); }
    void AddLINKFrame(TOSKID3v2UndefinedField* AFrame) { FLINKList.push_back(AFrame); }
    void AddPRIVFrame(TOSKID3v2UndefinedField* AFrame) { FPRIVList.push_back(AFrame); }
    void AddPOPMFrame(TOSKID3v2POPMField* AFrame) { FPOPMList.push_back(AFrame); }
    void AddSEEKFrame(TOSKID3v2UndefinedField* AFrame) { FSEEKList.push_back(AFrame); }
    void AddSIGNFrame(TOSKID3v2UndefinedField* AFrame) { FSIGNList.push_back(AFrame); }
    void AddSYLTFrame(TOSKID3v2UndefinedField* AFrame) { FSYLTList.push_back(AFrame); }
    void AddUFIDFrame(TOSKID3v2UFIDField* AFrame) { FUFIDList.push_back(AFrame); }
    void AddUSERFrame(TOSKID3v2UndefinedField* AFrame) { FUSERList.push_back(AFrame); }
    void AddTXXXFrame(TOSKID3v2TXXXWXXXField* AFrame) { FTXXXList.push_back(AFrame); }
    void AddUSLTFrame(TOSKID3v2USLTField* AFrame) { FUSLTList.push_back(AFrame); }
    void AddWXXXFrame(TOSKID3v2TXXXWXXXField* AFrame) { FWXXXList.push_back(AFrame); }
    // Adds an undefined frame to the typed list its ID names (AENC, ASPI, ... USER); false when
    // the ID has no typed list.
    bool AddUndefinedFrame(TOSKID3v2UndefinedField* AFrame);

    // These are the sizes of the typed lists, not of the tag: they read 0 before the lists are
    // filled, even when the tag holds such frames.
    int AENCCount() const { return Size(FAENCList); }
    int APICCount() const { return Size(FAPICList); }
    int ASPICount() const { return Size(FASPIList); }
    int COMMCount() const { return Size(FCOMMList); }
    int COMRCount() const { return Size(FCOMRList); }
    int ENCRCount() const { return Size(FENCRList); }
    int EQU2Count() const { return Size(FEQU2List); }
    int GEOBCount() const { return Size(FGEOBList); }
    int GRIDCount() const { return Size(FGRIDList); }
    int LINKCount() const { return Size(FLINKList); }
    int PRIVCount() const { return Size(FPRIVList); }
    int POPMCount() const { return Size(FPOPMList); }
    int SEEKCount() const { return Size(FSEEKList); }
    int SIGNCount() const { return Size(FSIGNList); }
    int SYLTCount() const { return Size(FSYLTList); }
    int UFIDCount() const { return Size(FUFIDList); }
    int USERCount() const { return Size(FUSERList); }
    int TXXXCount() const { return Size(FTXXXList); }
    int USLTCount() const { return Size(FUSLTList); }
    int WXXXCount() const { return Size(FWXXXList); }

    // Each index is into the typed list, so COMMItem(1) is the second COMM frame. A negative or
    // too large index gives nullptr.
    TOSKID3v2AttachedPictureField* APICItem(int AIndex) const { return At(FAPICList, AIndex); }
    TOSKID3v2CommentField* COMMItem(int AIndex) const { return At(FCOMMList, AIndex); }
    TOSKID3v2POPMField* POPMItem(int AIndex) const { return At(FPOPMList, AIndex); }
    TOSKID3v2UFIDField* UFIDItem(int AIndex) const { return At(FUFIDList, AIndex); }
    TOSKID3v2TXXXWXXXField* TXXXItem(int AIndex) const { return At(FTXXXList, AIndex); }
    TOSKID3v2USLTField* USLTItem(int AIndex) const { return At(FUSLTList, AIndex); }
    TOSKID3v2TXXXWXXXField* WXXXItem(int AIndex) const { return At(FWXXXList, AIndex); }
    // These frames are kept undefined; UpdateFieldLinks sorts them into lists by ID only.
    TOSKID3v2UndefinedField* AENCItem(int AIndex) const { return At(FAENCList, AIndex); }
    TOSKID3v2UndefinedField* ASPIItem(int AIndex) const { return At(FASPIList, AIndex); }
    TOSKID3v2UndefinedField* COMRItem(int AIndex) const { return At(FCOMRList, AIndex); }
    TOSKID3v2UndefinedField* ENCRItem(int AIndex) const { return At(FENCRList, AIndex); }
    TOSKID3v2UndefinedField* EQU2Item(int AIndex) const { return At(FEQU2List, AIndex); }
    TOSKID3v2UndefinedField* GEOBItem(int AIndex) const { return At(FGEOBList, AIndex); }
    TOSKID3v2UndefinedField* GRIDItem(int AIndex) const { return At(FGRIDList, AIndex); }
    TOSKID3v2UndefinedField* LINKItem(int AIndex) const { return At(FLINKList, AIndex); }
    TOSKID3v2UndefinedField* PRIVItem(int AIndex) const { return At(FPRIVList, AIndex); }
    TOSKID3v2UndefinedField* SEEKItem(int AIndex) const { return At(FSEEKList, AIndex); }
    TOSKID3v2UndefinedField* SIGNItem(int AIndex) const { return At(FSIGNList, AIndex); }
    TOSKID3v2UndefinedField* SYLTItem(int AIndex) const { return At(FSYLTList, AIndex); }
    TOSKID3v2UndefinedField* USERItem(int AIndex) const { return At(FUSERList, AIndex); }

    // Lookups: the first match in the typed list, or none.
    TOSKID3v2TXXXWXXXField* FindTXXXFrame(const QString& ADescription) const;
    // Matches the description upper-cased, as FindTXXXFrame does.
    TOSKID3v2TXXXWXXXField* FindWXXXFrame(const QString& ADescription) const;
    // ADescription is matched against the owner, upper-cased.
    TOSKID3v2UFIDField* FindUFIDFrame(const QString& ADescription) const;
    // The match ignores case; the comment's language is not compared.
    TOSKID3v2CommentField* FindCOMMFrame(const QString& ADescription) const;
    // AName is matched against the popularimeter's e-mail, ignoring case.
    TOSKID3v2POPMField* FindPOPMFrame(const QString& AName) const;
    // Returns an index for APICItem, or -1 when nothing matches.
    int FindAPICIndexForType(int AType) const;
    // The description must match exactly, case included.
    int FindAPICIndexByTypeAndDescription(int AType, const QString& ADescription) const;
    // Counts the comments for which IsNative holds.
    int NumberOfNativeComments() const;

    // The first front cover (type 3) takes its data from the file; without one a new picture
    // "Autocreated" is added.
    void AddAPICFrontFromFile(const QString& AFilename);
    // The same for the artist picture (type 8), described by the artist.
    void AddAPICArtistFromFile(const QString& AFilename, const QString& AArtist);

private:
    // The size_t is narrowed to int so it can be compared with the int indexes used throughout.
    template <class T>
    static int Size(const std::vector<T*>& AList) { return static_cast<int>(AList.size()); }
    template <class T>
    static T* At(const std::vector<T*>& AList, int AIndex)
    {
        // Because of this bounds check, APICItem(FindAPICIndexForType(t)) gives nullptr when no
        // picture matches.
        return AIndex >= 0 && AIndex < Size(AList) ? AList[AIndex] : nullptr;
    }
    // Gives nullptr for an ID that has no undefined-frame list.
    std::vector<TOSKID3v2UndefinedField*>* UndefinedListFor(const QByteArray& AKey);
    // Shared by both picture adders; see the .cpp for the reload-or-create rule.
    void AddPictureFromFile(const QString& AFilename, quint8 AType, const QString& ADescription);

    // Not owned. It must stay alive while UpdateFieldLinks or the picture adders run, and it takes
    // ownership of every new picture.
    TOSKTagFieldList* FOwningList;
    // False until SetContainsConvertedID3v23Tags changes it.
    bool FContainsConvertedID3v23Tags = false;
    // Non-owning pointers, in tag-list order after UpdateFieldLinks. AENC to USER hold undefined
    // frames; the other lists hold their own frame classes.
    std::vector<TOSKID3v2UndefinedField*> FAENCList;
    std::vector<TOSKID3v2AttachedPictureField*> FAPICList;
    std::vector<TOSKID3v2UndefinedField*> FASPIList;
    std::vector<TOSKID3v2CommentField*> FCOMMList;
    std::vector<TOSKID3v2UndefinedField*> FCOMRList;
    std::vector<TOSKID3v2UndefinedField*> FENCRList;
    std::vector<TOSKID3v2UndefinedField*> FEQU2List;
    std::vector<TOSKID3v2UndefinedField*> FGEOBList;
    std::vector<TOSKID3v2UndefinedField*> FGRIDList;
    std::vector<TOSKID3v2UndefinedField*> FLINKList;
    std::vector<TOSKID3v2UndefinedField*> FPRIVList;
    std::vector<TOSKID3v2POPMField*> FPOPMList;
    std::vector<TOSKID3v2UndefinedField*> FSEEKList;
    std::vector<TOSKID3v2UndefinedField*> FSIGNList;
    std::vector<TOSKID3v2UndefinedField*> FSYLTList;
    std::vector<TOSKID3v2UFIDField*> FUFIDList;
    std::vector<TOSKID3v2UndefinedField*> FUSERList;
    std::vector<TOSKID3v2TXXXWXXXField*> FTXXXList;
    std::vector<TOSKID3v2USLTField*> FUSLTList;
    std::vector<TOSKID3v2TXXXWXXXField*> FWXXXList;
};
