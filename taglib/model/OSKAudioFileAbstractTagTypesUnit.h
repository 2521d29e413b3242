#pragma once

#include "taglib/model/OSKAudioFileAbstractTypesUnit.h"
#include "taglib/model/OSKAudioFileHelperUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

// The four abstractions every tag format is built on: a tag field (one item of a tag), a tag
// class (one whole tag, owning its fields), an iterator over the tag's field list, and a
// property getter answering the canonical properties from one format's iterator.
//
// Pascal-style virtual constructors ("Create", "CreateWithContainer", "CreateWithIterator") are
// the C++ constructors here; the other virtual operations keep their order.

// Where a tag's offset is counted from when it is loaded.
enum TOSKSeekOrigin { soBeginning, soCurrent, soEnd };

// The absolute position AOffset stands for in AStream, held within the device.
qint64 ResolveSeekPosition(const QIODevice& AStream, qint64 AOffset, TOSKSeekOrigin ASeekOrigin);

// One item of a tag: a frame, an atom, a comment entry.
class TOSKAbstractTagField
{
public:
    // "Create": stores the key and the existence flag.
    explicit TOSKAbstractTagField(const QByteArray& AKey = QByteArray(), bool AExists = false);
    virtual ~TOSKAbstractTagField() = default;

    TOSKAbstractTagField(const TOSKAbstractTagField&) = delete;
    TOSKAbstractTagField& operator=(const TOSKAbstractTagField&) = delete;

    virtual bool GetExists() const;
    virtual void Clear();
    virtual int GetFrameSize() const;
    virtual void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) = 0;
    virtual void SaveToStream(TOSKByteStream& AStream) = 0;
    virtual QString ToString() const = 0;
    virtual QString ToXML() const = 0;

    // The name of the concrete class, as the text outputs show it.
    virtual QString ClassName() const = 0;

    const QByteArray& Key() const { return FKey; }
    void SetKey(const QByteArray& AKey) { FKey = AKey; }
    // Case-insensitive, as every lookup by key compares.
    bool HasKey(const QString& AKey) const;
    qint64 OffsetInStream() const { return FOffsetInStream; }
    int FrameSize() const { return GetFrameSize(); }
    bool Exists() const { return GetExists(); }

protected:
    QByteArray FKey;
    bool FExists = false;
    qint64 FOffsetInStream = 0;
};

// A field holding text.
class TOSKAbstractTextField : public TOSKAbstractTagField
{
public:
    using TOSKAbstractTagField::TOSKAbstractTagField;

    bool GetExists() const override;
    QString ToString() const override;
    QString ToXML() const override;
    virtual void SetValue(const QString& AValue);

    const QString& Content() const { return FContent; }

protected:
    QString FContent;
};

// A field holding a number; it exists when the number is greater than 0.
class TOSKAbstractValueField : public TOSKAbstractTagField
{
public:
    using TOSKAbstractTagField::TOSKAbstractTagField;

    bool GetExists() const override;
    QString ToString() const override;
    QString ToXML() const override;

    void SetValue(int AValue) { FContent = AValue; }
    // Decimal text; text that is not a number stores -1.
    void SetValueAsString(const QString& AValue);
    int Content() const { return FContent; }

protected:
    int FContent = 0;
};

// The fields of one tag in order. A field added with Add is owned by the list (deleting the
// entry or destroying the list destroys it); one added with AddReference is not.
class TOSKTagFieldList
{
public:
    int Count() const { return static_cast<int>(FEntries.size()); }
    TOSKAbstractTagField* Items(int AIndex) const;

    TOSKAbstractTagField* Add(std::unique_ptr<TOSKAbstractTagField> AField);
    void AddReference(TOSKAbstractTagField* AField);
    void Delete(int AIndex);
    // Takes an owned entry out of the list without destroying it.
    std::unique_ptr<TOSKAbstractTagField> Extract(int AIndex);
    int IndexOf(const TOSKAbstractTagField* AField) const;
    // Moves the entry at AFrom so that it stands at ATo, shifting the entries between.
    void Move(int AFrom, int ATo);
    void Clear();

private:
    struct TEntry
    {
        TOSKAbstractTagField* Field = nullptr;
        std::unique_ptr<TOSKAbstractTagField> Owned;
    };
    std::vector<TEntry> FEntries;
};

// A cursor and lookup over a tag's field list, which each format extends with typed sub-lists.
// The list is referenced, never owned.
class TAbstractTagIterator
{
public:
    // "CreateWithContainer".
    explicit TAbstractTagIterator(const TOSKTagFieldList* AList);
    virtual ~TAbstractTagIterator() = default;

    TAbstractTagIterator(const TAbstractTagIterator&) = delete;
    TAbstractTagIterator& operator=(const TAbstractTagIterator&) = delete;

    virtual bool HasNextItem() const;
    virtual TOSKAbstractTagField* GetNextItem();

    void First() { FCollectionIterator = -1; }
    bool ItemExists(const QString& AKey) const { return GetIteratorItemByKey(AKey) != nullptr; }
    TOSKAbstractTagField* GetIteratorItemByKey(const QString& AKey) const;
    TOSKAbstractTagField* GetItem(int AIndex) const;
    int Count() const { return FSourceList->Count(); }
    bool Exists() const { return FExist; }
    void SetExist(bool AValue) { FExist = AValue; }

protected:
    bool FExist = false;
    int FCollectionIterator = -1;
    const TOSKTagFieldList* FSourceList;
};

// The canonical, format-independent properties of a file, answered from one format's iterator
// (referenced, never owned). Getters whose format has nothing for a property return the empty
// text, 0 or -1 as the format's getter specifies.
class TOSKAudioFileAbstractPropertyGetter
{
public:
    // "CreateWithIterator".
    explicit TOSKAudioFileAbstractPropertyGetter(TAbstractTagIterator* AIterator) : FIterator(AIterator) {}
    virtual ~TOSKAudioFileAbstractPropertyGetter() = default;

    TOSKAudioFileAbstractPropertyGetter(const TOSKAudioFileAbstractPropertyGetter&) = delete;
    TOSKAudioFileAbstractPropertyGetter& operator=(const TOSKAudioFileAbstractPropertyGetter&) = delete;

    virtual QString GetArtist() = 0;
    virtual QString GetTitle() = 0;
    virtual QString GetISRC() = 0;
    virtual QString GetAlbum() = 0;
    virtual QString GetComment() = 0;
    virtual QString GetGenre() = 0;
    virtual QString GetLyrics() = 0;
    virtual QString GetFeaturedArtist() = 0;
    virtual QString GetSubtitle() = 0;
    virtual QString GetAlbumArtist() = 0;
    virtual QString GetRemix() = 0;
    virtual QString GetArtistSortOrder() = 0;
    virtual QString GetAlbumSortOrder() = 0;
    virtual QString GetTitleSortOrder() = 0;
    virtual QString GetBandOrchestra() = 0;
    virtual QString GetBiography() = 0;
    virtual QString GetBPM() = 0;
    virtual QString GetComposer() = 0;
    virtual QString GetConductor() = 0;
    virtual QString GetCopyright() = 0;
    virtual QString GetEncodedBy() = 0;
    virtual QString GetLyricist() = 0;
    virtual QString GetMood() = 0;
    virtual QString GetOriginalFilename() = 0;
    virtual QString GetPreference() = 0;
    virtual QString GetPublisher() = 0;
    virtual QString GetSituation() = 0;
    virtual QString GetStudio() = 0;
    virtual QString GetTempo() = 0;
    virtual QString GetOriginalTitle() = 0;
    virtual QString GetOriginalArtist() = 0;
    virtual QString GetArtistURL() = 0;
    virtual QString GetAudioFileURL() = 0;
    virtual QString GetOriginalLyricist() = 0;
    virtual QString GetLanguage() = 0;
    virtual QString GetPartOfSeries() = 0;
    virtual QString GetSubtracks() = 0;
    virtual int GetCurrentTrack() = 0;
    virtual int GetTotalTrack() = 0;
    virtual int GetCurrentCD() = 0;
    virtual int GetTotalCD() = 0;
    virtual int GetRating() = 0;
    virtual int GetObscure() = 0;
    virtual int GetReleaseType() = 0;
    virtual int GetQuality() = 0;
    virtual QString GetAlbumSubtitle() = 0;
    virtual QString GetAlbumID() = 0;
    virtual QString GetMedia() = 0;
    virtual QString GetSoftwareSettings() = 0;
    virtual QString GetAlbumArtistSortOrder() = 0;
    virtual QString GetCustomTagField1() = 0;
    virtual QString GetCustomTagField2() = 0;
    virtual QString GetCustomTagField3() = 0;
    virtual QString GetCustomTagField4() = 0;
    virtual QString GetCustomTagField5() = 0;
    virtual QString GetInitialKey() = 0;
    virtual QString GetContentGroupDescription() = 0;
    virtual QString GetCommercialURL() = 0;
    virtual QString GetRadioStationURL() = 0;
    virtual QString GetPublisherURL() = 0;
    virtual QString GetTIPL() = 0;
    virtual QString GetTMCL() = 0;
    virtual QString GetOwner() = 0;
    virtual QString GetProducedNotice() = 0;
    virtual QString GetCatalogNumber() = 0;
    virtual QString GetMultipleArtists() = 0;
    virtual TOSKAudioFileDateRecord GetOriginalRecordingDate() = 0;
    virtual TOSKAudioFileDateRecord GetRecordingDate() = 0;
    virtual TOSKAudioFileDateRecord GetTaggingTime() = 0;
    virtual TOSKAudioFileDateRecord GetReleaseDate() = 0;
    virtual QString GetPUID() = 0;
    virtual QString GetMusicBrainzArtistID() = 0;
    virtual QString GetMusicBrainzAlbumID() = 0;
    virtual QString GetMusicBrainzRecordingID() = 0;
    virtual QString GetAcoustIDFingerprint() = 0;
    virtual QString GetAcoustID() = 0;

protected:
    TAbstractTagIterator* FIterator;
};

// One whole tag of one format. It owns its field list, the iterator over that list and the
// property getter over that iterator; each concrete format creates the latter two in its
// constructor (SetTagIterator, SetPropertyGetter).
class TOSKAbstractTagClass
{
public:
    TOSKAbstractTagClass() = default;
    virtual ~TOSKAbstractTagClass() = default;

    TOSKAbstractTagClass(const TOSKAbstractTagClass&) = delete;
    TOSKAbstractTagClass& operator=(const TOSKAbstractTagClass&) = delete;

    virtual QString GetVersion() const = 0;
    // Bytes the tag occupies in the file.
    virtual int GetSize() const = 0;
    virtual void LoadFromStream(QIODevice& AStream, const QString& AFilename, qint64 AOffset,
                                TOSKSeekOrigin ASeekOrigin) = 0;
    virtual void SaveToStream(QIODevice& AStream) = 0;
    virtual int IndexOfKey(const QString& AKey) const;
    virtual TOSKAbstractTagField* ItemByKey(const QString& AKey) const;
    virtual QString GetContentByKey(const QString& AKey) const = 0;
    virtual int GetContentByKeyAsInteger(const QString& AKey) const = 0;
    virtual bool GetIsEmpty() const = 0;

    TAbstractTagIterator* TagIterator() const { return FTagIterator.get(); }
    TOSKAudioFileAbstractPropertyGetter* PropertyGetter() const { return FPropertyGetter.get(); }
    const TOSKTagFieldList& TagList() const { return FTagList; }
    TOSKTagFieldList& TagList() { return FTagList; }

    bool IsEmpty() const { return GetIsEmpty(); }
    qint64 OffsetInStream() const { return FOffsetInStream; }
    bool Exists() const { return FExists; }
    void SetExists(bool AValue) { FExists = AValue; }
    const QString& Name() const { return FName; }
    QString Version() const { return GetVersion(); }
    int Size() const { return GetSize(); }

protected:
    void SetTagIterator(std::unique_ptr<TAbstractTagIterator> AIterator) { FTagIterator = std::move(AIterator); }
    void SetPropertyGetter(std::unique_ptr<TOSKAudioFileAbstractPropertyGetter> AGetter)
    {
        FPropertyGetter = std::move(AGetter);
    }

    QString FName;
    bool FExists = false;
    qint64 FOffsetInStream = 0;
    // Declared so that the getter goes first, then the iterator, then the list.
    TOSKTagFieldList FTagList;
    std::unique_ptr<TAbstractTagIterator> FTagIterator;
    std::unique_ptr<TOSKAudioFileAbstractPropertyGetter> FPropertyGetter;
};

// A Boolean as the text outputs write it: -1 for true, 0 for false.
QString BooleanText(bool AValue);
