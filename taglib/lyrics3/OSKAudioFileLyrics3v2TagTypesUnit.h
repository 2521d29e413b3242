#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

#include <QString>

#include <vector>

// Fields of a Lyrics3v2 tag. On disc a field is its three-character ID, five decimal digits
// giving the value's byte count, and the value (UTF-8 text).

// Largest value a field can hold: its length has five digits.
inline constexpr int Lyrics3v2MaxFieldBytes = 99999;

// Reads a field's five length digits and its value at the stream's position (the ID has been
// read); false when the digits are not a number, leaving the stream after them.
bool ReadLyrics3v2FieldValue(TOSKByteStream& AStream, QByteArray& AValue);
// ID, five digits and value; a value longer than a field can hold is cut at a character boundary.
void WriteLyrics3v2Field(TOSKByteStream& AStream, const QByteArray& AID, const QString& AValue);

// One text field ("LYR", "INF", "AUT", "EAL", "EAR", "ETT", "IND").
class TOSKLyrics3v2TextField : public TOSKAbstractTextField
{
public:
    explicit TOSKLyrics3v2TextField(const QByteArray& AKey = QByteArray(), bool AExists = false);

    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    QString ClassName() const override { return "TOSKLyrics3v2TextField"; }
};

// One image named by the "IMG" field.
struct TInternalLyrics3ImageItem
{
    QString Filename;
    QString Description;
    QString TimeStamp;
};

// The "IMG" field: one line per image, "file name||description||time stamp".
class TOSKLyrics3v2ImageField : public TOSKAbstractTagField
{
public:
    explicit TOSKLyrics3v2ImageField(const QByteArray& AKey = "IMG", bool AExists = false);

    // Present when it names at least one image.
    bool GetExists() const override;
    void Clear() override;
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    QString ToString() const override;
    QString ToXML() const override;
    QString ClassName() const override { return "TOSKLyrics3v2ImageField"; }

    // Splits the text into lines and each line at "||" into the image items.
    void SetContent(const QString& AContent);
    // The field's value as written: for each image with a file name, the name and "||", then the
    // description (with "||" and the time stamp when it is neither empty nor "[00:00]").
    QString Content() const;
    int Count() const { return static_cast<int>(FLinkedImageList.size()); }
    const TInternalLyrics3ImageItem& Items(int AIndex) const { return FLinkedImageList.at(AIndex); }

private:
    std::vector<TInternalLyrics3ImageItem> FLinkedImageList;
    QString FContent;
};
