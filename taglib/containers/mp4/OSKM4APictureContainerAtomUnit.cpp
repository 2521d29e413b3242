/*
 * Keeps the pictures of one cover item as a list of owned picture data atoms, filled by parsing
 * the item's child atoms or through AddPicture. Existence, the written bytes and the reported size
 * count only pictures that hold data. A picture emptied later therefore drops out without being
 * removed from the list.
 */
#include "taglib/containers/mp4/OSKM4APictureContainerAtomUnit.h"

#include "taglib/containers/mp4/M4AAtomBytesUnit.h"

TOSKM4APictureContainerAtom::TOSKM4APictureContainerAtom(const QByteArray& AKey) : TOSKAbstractTagField(AKey, true)
{
}

bool TOSKM4APictureContainerAtom::GetExists() const
{
    for (const auto& picture : FPictures)
        if (picture->Exists())
            return true;
    return false;
}

void TOSKM4APictureContainerAtom::LoadFromStream(TOSKByteStream& AStream, bool /*AUnsynchronization*/)
{
    FPictures.clear();
    for (const TM4AChildAtom& child : ReadM4AChildAtoms(AStream)) {
        // A data atom needs its 8 bytes of type and locale before any picture bytes, so shorter
        // children are skipped along with children of other names.
        if (child.Name != "data" || child.Body.Size() < 8)
            continue;
        auto picture = std::make_unique<TPictureDataAtom>();
        TOSKByteStream body(child.Body.ToByteArray());
        picture->LoadFromStream(body, false);
        if (picture->Exists())
            FPictures.push_back(std::move(picture));
    }
    FExists = true;
}

QByteArray TOSKM4APictureContainerAtom::ItemBytes() const
{
    QByteArray body;
    for (const auto& picture : FPictures)
        if (picture->Exists())
            body += picture->AtomBytes();
    return M4AAtomBytes(FKey, body);
}

void TOSKM4APictureContainerAtom::SaveToStream(TOSKByteStream& AStream)
{
    AStream.Write(ItemBytes());
}

int TOSKM4APictureContainerAtom::GetFrameSize() const
{
    // The 8 is the item's own atom header; two pictures of 100 and 50 bytes give 8 + 116 + 66 =
    // 190.
    qint64 size = 8;
    for (const auto& picture : FPictures)
        if (picture->Exists())
            size += picture->GetFrameSize();
    return static_cast<int>(std::min<qint64>(size, INT_MAX));
}

QString TOSKM4APictureContainerAtom::ToString() const
{
    return QString("%1 picture(s)").arg(FPictures.size());
}
