#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TM4AAtom;
class TM4AFile;

// Writes an MP4 file anew with another iTunes meta atom. Only the movie atom changes: the new
// meta atom takes the old one's place (or is added to moov/udta, which is made when missing),
// the sizes of the atoms around it follow, and when the movie atom grows or shrinks in front of
// media data, every chunk offset of every track that points behind it moves by the same amount.
// Every other byte is copied unchanged. The new file is complete under a temporary name next to
// the original before one rename replaces it; on any error the original stays as it was.
class TM4AMovieRewriter
{
public:
    TM4AMovieRewriter() = delete;

    // AFile was loaded from AFilename with its chunk offset tables (LoadSTCO). AOldMeta is the
    // atom that ANewMeta replaces (a meta atom, or the free atom standing in for one), or none:
    // then ANewMeta is added. A damaged atom tree, a fragmented movie that would have to move
    // and a chunk offset beyond what its table holds are refused with an error. AMeantTags are
    // the tag entries the new file must hold when it is read back (TOSKRewriteReadBack).
    static void ReplaceMetaAtom(const QString& AFilename, const TM4AFile& AFile, const TM4AAtom* AOldMeta,
                                const QByteArray& ANewMeta, const QStringList& AMeantTags = {});
};
