#pragma once

#include "taglib/containers/mp4/OSKM4APictureDataAtomUnit.h"

#include <memory>
#include <vector>

// The covr item: one picture data atom a picture. It exists when it holds a picture.
class TOSKM4APictureContainerAtom : public TOSKAbstractTagField
{
public:
    explicit TOSKM4APictureContainerAtom(const QByteArray& AKey = "covr");

    bool GetExists() const override;
    // AStream is the item's body; children not named "data" and pictures that cannot be read
    // are left out.
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    int GetFrameSize() const override;
    QString ToString() const override;
    QString ToXML() const override { return ToString(); }
    QString ClassName() const override { return "TOSKM4APictureContainerAtom"; }

    QByteArray ItemBytes() const;
    void AddPicture(std::unique_ptr<TPictureDataAtom> APicture) { FPictures.push_back(std::move(APicture)); }
    int PictureCount() const { return static_cast<int>(FPictures.size()); }
    TPictureDataAtom* Picture(int AIndex) const { return FPictures[static_cast<size_t>(AIndex)].get(); }

private:
    std::vector<std::unique_ptr<TPictureDataAtom>> FPictures;
};
