#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

// One atom (box) of an MP4 file as the atom list keeps it: where its header lies, how long it is
// with its header, its 4-byte name ("©" of names such as ©nam is the byte 0xA9) and its place in
// the tree. Sizes of 64 bits (a 32-bit size of 1 followed by the real size) and "to the end of
// the parent" (size 0) are understood; the size kept is always the real one.
class TM4AAtom
{
public:
    // "Create".
    explicit TM4AAtom(const QByteArray& AKey = QByteArray(), bool AExists = false);
    virtual ~TM4AAtom() = default;

    TM4AAtom(const TM4AAtom&) = delete;
    TM4AAtom& operator=(const TM4AAtom&) = delete;

    virtual quint64 GetAtomSize() const { return FSize; }
    // A descriptive English name of the atom, "<Unknown>" for the atoms the list does not know.
    virtual QString ToString() const;
    // Reads the header at the stream's position, which becomes the offset. AParentEnd is where
    // the enclosing atom (or the file) ends: a size of 0 reaches there. False when no whole
    // header stands before AParentEnd; Damaged() tells when the size does not fit.
    virtual bool LoadFromStream(QIODevice& AStream, qint64 AParentEnd);

    const QByteArray& Key() const { return FKey; }
    bool Exists() const { return FExist; }
    const QByteArray& Name() const { return FName; }
    void SetName(const QByteArray& AName) { FName = AName; }
    quint64 Size() const { return GetAtomSize(); }
    qint64 Offset() const { return FOffset; }
    // 8, or 16 for a header with a 64-bit size.
    int HeaderSize() const { return FHeaderSize; }
    bool HasLargeSize() const { return FHeaderSize == 16; }
    // The header said 0: the atom reaches to the end of what encloses it.
    bool SizeToEnd() const { return FSizeToEnd; }
    qint64 BodyOffset() const { return FOffset + FHeaderSize; }
    qint64 End() const { return FOffset + static_cast<qint64>(FSize); }
    qint64 BodySize() const { return static_cast<qint64>(FSize) - FHeaderSize; }
    // The declared size was smaller than its header or reached beyond the enclosing atom (the
    // size kept then ends there).
    bool Damaged() const { return FDamaged; }
    int ID() const { return FID; }
    int ParentID() const { return FParentID; }
    void SetPlace(int AID, int AParentID)
    {
        FID = AID;
        FParentID = AParentID;
    }

    // The atoms whose children the list holds, and those the list knows by name.
    static bool IsContainerName(const QByteArray& AName);
    static bool IsKnownName(const QByteArray& AName);

protected:
    QByteArray FKey;
    bool FExist = false;
    QByteArray FName;
    quint64 FSize = 0;
    qint64 FOffset = 0;
    int FHeaderSize = 8;
    bool FSizeToEnd = false;
    bool FDamaged = false;
    int FID = -1;
    int FParentID = -1;
};
