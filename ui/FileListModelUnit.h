#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TAlbumImage;

// One row of the main window's file list: a source file with its tag and stream details.
struct TFileListRow
{
    QString Path;
    QString Artist;
    QString Title;
    QString Album;
    int Duration = 0; // seconds
    int Bitrate = 0;  // kbps
    QString Format;
    qint64 Size = 0;  // bytes
    QString BaseFolder; // the folder the file was added with (Add Folders, a dropped folder); empty for a file
    QString Status;     // where the file stands in the last run ("Waiting", "Converting 45%", "Done", ...)
    QString StatusTip;  // why it failed, or what its result lacks
    // One track of an album image: Path is the image, CueTrack the track's number on Album's
    // sheet; 0 (and no album) for a file as a whole. Path and CueTrack tell rows apart.
    int CueTrack = 0;
    std::shared_ptr<const TAlbumImage> AlbumImage;

    bool IsSameSource(const QString& APath, int ACueTrack) const { return Path == APath && CueTrack == ACueTrack; }
};

// The rows of the file list and their eight columns. Rows are kept in display order; sorting
// reorders them (by byte count for "Size", by number for "Length" and "Bitrate").
class TFileListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // "Filename" shows the file's name, "Path" (hidden unless wanted) its full path.
    enum TColumn { colFilename, colArtist, colTitle, colAlbum, colLength, colBitrate, colSize, colFormat, colStatus, colPath, colCount };

    // ACompare orders the "Filename" column (natural order); plain comparison when empty.
    explicit TFileListModel(std::function<int(const QString&, const QString&)> ACompare = {}, QObject* AParent = nullptr);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    bool setHeaderData(int ASection, Qt::Orientation AOrientation, const QVariant& AValue, int ARole) override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    void sort(int AColumn, Qt::SortOrder AOrder) override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    QStringList mimeTypes() const override { return {"text/uri-list"}; }

    void AddRow(const TFileListRow& ARow);
    // Rows already in the list (the same file, or the same track of an image) are not added again;
    // the tracks of an album take the place of rows of its files as a whole.
    void AddRows(const QList<TFileListRow>& ARows);
    void RemoveRows(std::vector<int> ARows);
    void Clear();
    const TFileListRow& Row(int AIndex) const { return FRows[AIndex]; }
    void SetStatus(int ARow, const QString& AStatus, const QString& ATip = QString());
    // The bit rate shown for APath (compared without regard to case), -1 when no row has it.
    int BitrateOf(const QString& APath) const;
    QStringList Paths() const;

    // The name of a file's format class, by its extension (nothing is read).
    static QString FormatTextOf(const QString& APath);
    // Whether APath is an M4A file of Apple Lossless audio (a lossless source), not AAC; only its
    // sample description tells.
    static bool HoldsAppleLossless(const QString& APath);
    // The text a cell shows.
    static QString CellText(const TFileListRow& ARow, int AColumn);
    // The details of a file as the list shows them; a file that cannot be read still gets a row
    // with empty texts and zero numbers.
    static TFileListRow ReadRow(const QString& APath);
    // The row of one track of an album image: the image's format and bit rate, the sheet's title,
    // artist and album (what the sheet lacks, the image's tags give), the track's length.
    static TFileListRow TrackRow(const std::shared_ptr<const TAlbumImage>& AAlbum, int ATrack, bool AKeepFirstGap);

private:
    bool Contains(const TFileListRow& ARow) const;
    int CompareRows(const TFileListRow& A, const TFileListRow& B, int AColumn) const;

    std::vector<TFileListRow> FRows;
    QStringList FCaptions;
    std::function<int(const QString&, const QString&)> FCompare;
};
