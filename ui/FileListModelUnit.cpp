/*
 * Holds the file list's rows for a Qt table model and builds each row from a file or from one
 * track of an album image. ReadRow fills a row from the tag library and, when that gives no stream
 * length, from a decoding stream. TrackRow starts from ReadRow of the track's file and lays the
 * cue sheet's texts and the track's sample range over it. AddRows takes finished rows, skips
 * repeats once album tracks are involved, and replaces whole-file rows with an album's tracks.
 * CellText is the one place where row values become display text, and sorting compares on it for
 * the text columns.
 */
#include "ui/FileListModelUnit.h"

#include "util/OSKClassHelperUnit.h"
#include "engine/AlbumImageUnit.h"
#include "engine/AlbumTrackUnit.h"
#include "engine/AudioDecodeStreamUnit.h"
#include "engine/AudioLibraryUnit.h"
#include "taglib/OSKAudioFileUnit.h"
#include "taglib/model/OSKAudioFileHelperUnit.h"
#include "taglib/containers/streams/OSKAbstractFileUnit.h"
#include "ui/UIHelpersUnit.h"

#include <QFileInfo>
#include <QSize>

#include <algorithm>
#include <cmath>

namespace {

// Size-hint widths for the header sections, indexed by TColumn, so the array needs one entry for
// each column below colCount (ten).
const int ColumnWidths[] = {100, 115, 115, 115, 65, 65, 65, 60, 110, 300};

int CompareNumbers(qint64 A, qint64 B)
{
    return TOSKClassHelper::CompareInt(A, B);
}

} // namespace

bool TFileListModel::HoldsAppleLossless(const QString& APath)
{
    TOSKAudioFile file;
    // The extension test runs first and short-circuits, so only files named as M4A are loaded. A
    // file that fails to load, or whose active type is not M4A, counts as not lossless.
    return TOSKClassHelper::IsM4AFile(APath) && file.LoadFromFile(APath) && file.ActiveFileType() == aftM4A
           && file.M4AFile().IsAppleLossless();
}

QString TFileListModel::FormatTextOf(const QString& APath)
{
    // Each entry pairs an extension test with the index and English text handed to
    // UIHelpers::FormatString. The first test that matches wins, so entry order decides for a path
    // that several tests accept.
    struct TFormatName { bool (*Test)(const QString&); int Index; const char* English; };
    static const TFormatName names[] = {
        {&TOSKClassHelper::IsMPEGFile, 1, "MPEG Audio"},     {&TOSKClassHelper::IsFLACFile, 2, "FLAC"},
        {&TOSKClassHelper::IsM4AFile, 3, "MPEG-4 Audio"},    {&TOSKClassHelper::IsMPEGPlusFile, 6, "Musepack"},
        {&TOSKClassHelper::IsOggFile, 7, "Ogg Vorbis"},      {&TOSKClassHelper::IsWMAFile, 8, "Windows Media Audio"},
        {&TOSKClassHelper::IsAPEFile, 10, "Monkey's Audio"}, {&TOSKClassHelper::IsWAVEFile, 12, "Wave"},
        {&TOSKClassHelper::IsWAVPackFile, 13, "WavPack"},
    };
    for (const TFormatName& name : names) {
        if (name.Test(APath))
            return UIHelpers::FormatString(name.Index, name.English);
    }
    // Opus and AAC have no table entry and get fixed texts; a path that no test accepts gets an
    // empty format.
    if (TOSKClassHelper::IsOpusFile(APath))
        return QStringLiteral("Opus");
    return TOSKClassHelper::IsAACFile(APath) ? QStringLiteral("AAC") : QString();
}

TFileListModel::TFileListModel(std::function<int(const QString&, const QString&)> ACompare, QObject* AParent)
    : QAbstractTableModel(AParent),
      FCaptions({"Filename", "Artist", "Title", "Album", "Length", "Bitrate", "Size", "Format", "Status", "Path"}),
      FCompare(std::move(ACompare))
{
}

int TFileListModel::rowCount(const QModelIndex& AParent) const
{
    // The model is a flat table, so only the invalid root has rows and any valid parent reports
    // none.
    return AParent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TFileListModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : colCount;
}

QString TFileListModel::CellText(const TFileListRow& ARow, int AColumn)
{
    switch (AColumn) {
    // Tracks of one image share its path, so DisplayName also gets CueTrack; a whole file passes
    // 0.
    case colFilename: return TAlbumTrack::DisplayName(QFileInfo(ARow.Path).fileName(), ARow.CueTrack);
    case colPath: return ARow.Path;
    case colStatus: return ARow.Status;
    case colArtist: return ARow.Artist;
    case colTitle: return ARow.Title;
    case colAlbum: return ARow.Album;
    // %.2d pads to two digits: 185 seconds gives "03:05". Minutes are not wrapped into hours, so
    // 3725 seconds gives "62:05".
    case colLength: return QString::asprintf("%.2d:%.2d", ARow.Duration / 60, ARow.Duration % 60);
    case colBitrate: return QString::asprintf("%d kbps", ARow.Bitrate);
    case colSize: return TOSKClassHelper::FixSize(true, ARow.Size);
    case colFormat: return ARow.Format;
    default: return QString();
    }
}

QVariant TFileListModel::data(const QModelIndex& AIndex, int ARole) const
{
    // Invalid indexes and rows past the end give an empty variant rather than reading FRows out of
    // range.
    if (!AIndex.isValid() || AIndex.row() >= rowCount())
        return {};
    const TFileListRow& row = FRows[AIndex.row()];
    if (ARole == Qt::DisplayRole)
        return CellText(row, AIndex.column());
    if (ARole == Qt::TextAlignmentRole) {
        // Length, Bitrate and Size, the contiguous range colLength..colSize, are right-aligned;
        // every other column is left-aligned.
        const bool right = AIndex.column() >= colLength && AIndex.column() <= colSize;
        return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
    // The full path is the tooltip of both Filename and Path. Status shows a tooltip only when
    // SetStatus stored a non-empty tip.
    if (ARole == Qt::ToolTipRole && (AIndex.column() == colFilename || AIndex.column() == colPath))
        return row.Path;
    if (ARole == Qt::ToolTipRole && AIndex.column() == colStatus && !row.StatusTip.isEmpty())
        return row.StatusTip;
    return {};
}

QVariant TFileListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= colCount)
        return {};
    if (ARole == Qt::DisplayRole)
        return FCaptions[ASection];
    if (ARole == Qt::SizeHintRole)
        return QSize(ColumnWidths[ASection], 20);
    return {};
}

bool TFileListModel::setHeaderData(int ASection, Qt::Orientation AOrientation, const QVariant& AValue, int ARole)
{
    // Captions can be renamed only through DisplayRole or EditRole; headerDataChanged makes the
    // view repaint that one section.
    if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= colCount
        || (ARole != Qt::DisplayRole && ARole != Qt::EditRole))
        return false;
    FCaptions[ASection] = AValue.toString();
    emit headerDataChanged(AOrientation, ASection, ASection);
    return true;
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& AIndex) const
{
    // Every index accepts drops on top of the base flags, so the view can take dropped files
    // anywhere in the list.
    return QAbstractTableModel::flags(AIndex) | Qt::ItemIsDropEnabled;
}

int TFileListModel::CompareRows(const TFileListRow& A, const TFileListRow& B, int AColumn) const
{
    switch (AColumn) {
    case colFilename:
    case colPath: {
        const QString first = CellText(A, AColumn), second = CellText(B, AColumn);
        // Both Filename and Path go through FCompare when one was given; otherwise they compare
        // case-insensitively.
        const int byText = FCompare ? FCompare(first, second) : QString::compare(first, second, Qt::CaseInsensitive);
        // Equal file names in different folders fall back to the full path, so they get a fixed
        // order. The Path column returns its own result, because comparing the path again would
        // add nothing.
        return byText != 0 || AColumn == colPath ? byText : QString::compare(A.Path, B.Path, Qt::CaseInsensitive);
    }
    // Numeric columns compare the stored numbers, not the text, so 9 kbps sorts before 10 kbps.
    case colLength: return CompareNumbers(A.Duration, B.Duration);
    case colBitrate: return CompareNumbers(A.Bitrate, B.Bitrate);
    case colSize: return CompareNumbers(A.Size, B.Size);
    default: return QString::compare(CellText(A, AColumn), CellText(B, AColumn), Qt::CaseInsensitive);
    }
}

void TFileListModel::sort(int AColumn, Qt::SortOrder AOrder)
{
    if (AColumn < 0 || AColumn >= colCount)
        return;
    // Sorting moves rows but keeps their count, so it is a layout change. Persistent indexes, such
    // as the selection, are read before FRows is replaced and remapped before layoutChanged.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<int> order(FRows.size());
    for (size_t index = 0; index < order.size(); ++index)
        order[index] = static_cast<int>(index);
    // Positions are sorted rather than rows. stable_sort keeps equal rows in their current order,
    // and the descending comparator uses result > 0 so ties stay stable there too. With rows [B,
    // A, C] sorted on Filename ascending, order becomes [1, 0, 2].
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
        const int result = CompareRows(FRows[A], FRows[B], AColumn);
        return AOrder == Qt::AscendingOrder ? result < 0 : result > 0;
    });
    std::vector<TFileListRow> sorted;
    sorted.reserve(FRows.size());
    std::vector<int> newPosition(FRows.size());
    for (size_t position = 0; position < order.size(); ++position) {
        sorted.push_back(FRows[order[position]]);
        // newPosition maps an old row to its new row; in the example, newPosition[1] = 0 and
        // newPosition[0] = 1. Remapping each persistent index needs exactly this.
        newPosition[order[position]] = static_cast<int>(position);
    }
    FRows.swap(sorted);
    QModelIndexList after;
    for (const QModelIndex& index : before)
        after << this->index(newPosition[index.row()], index.column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void TFileListModel::AddRow(const TFileListRow& ARow)
{
    // Appends one row with no check for duplicates or albums, unlike AddRows.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    FRows.push_back(ARow);
    endInsertRows();
}

void TFileListModel::AddRows(const QList<TFileListRow>& ARows)
{
    // Plain files are listed as often as they are added; album tracks once.
    QList<TFileListRow> rows;
    // albums becomes true once any row, in the list or earlier in this batch, belongs to an album
    // image. Until then, plain files are appended even if they are already listed.
    bool albums = std::any_of(FRows.begin(), FRows.end(), [](const TFileListRow& ARow) { return ARow.AlbumImage != nullptr; });
    for (const TFileListRow& row : ARows) {
        if (albums || row.AlbumImage) {
            // With albums present, every row is checked against the list through Contains. Tracks
            // are also checked against the rows already accepted from this batch, so a batch that
            // holds the same track twice adds it once.
            if (Contains(row) || (row.CueTrack > 0 && std::any_of(rows.begin(), rows.end(), [&](const TFileListRow& AOther) {
                                      return AOther.IsSameSource(row.Path, row.CueTrack);
                                  })))
                continue;
        }
        albums = albums || row.AlbumImage != nullptr;
        rows << row;
    }
    if (rows.isEmpty())
        return;
    // A file that is now one of an album's tracks leaves the list as a whole file.
    std::vector<int> replaced;
    // For each added track, this collects list rows of whole files (CueTrack 0) that are among its
    // album's files. The same row can be collected once for every track of that album, and
    // RemoveRows drops the repeats.
    for (const TFileListRow& added : rows) {
        if (!added.AlbumImage)
            continue;
        const QStringList files = added.AlbumImage->AllFiles();
        for (int i = 0; i < rowCount(); ++i)
            if (FRows[i].CueTrack == 0 && files.contains(FRows[i].Path))
                replaced.push_back(i);
    }
    // Rows are removed before first is computed, so the insertion range matches the shortened
    // list.
    RemoveRows(replaced);
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    FRows.insert(FRows.end(), rows.begin(), rows.end());
    endInsertRows();
}

// The same track, a file of an album whose tracks are in the list, or a track of an album that is
// in the list already through another of its files or sheets.
bool TFileListModel::Contains(const TFileListRow& ARow) const
{
    // Any one of three cases makes the row a repeat. The first is the same path and track number.
    // The second is a whole file that belongs to a listed album. The third is a track whose album
    // has the same FilePaths and track number as a listed track.
    for (const TFileListRow& row : FRows) {
        if (ARow.CueTrack > 0 && row.IsSameSource(ARow.Path, ARow.CueTrack))
            return true;
        if (ARow.CueTrack == 0 && row.AlbumImage && row.AlbumImage->AllFiles().contains(ARow.Path))
            return true;
        if (ARow.AlbumImage && row.AlbumImage && row.CueTrack == ARow.CueTrack
            && row.AlbumImage->FilePaths == ARow.AlbumImage->FilePaths)
            return true;
    }
    return false;
}

void TFileListModel::RemoveRows(std::vector<int> ARows)
{
    // From the last row up, so the indexes still to remove stay valid.
    std::sort(ARows.begin(), ARows.end(), std::greater<int>());
    // After sorting, unique drops repeated indexes; otherwise a second, different row that slid
    // into that position would be removed.
    ARows.erase(std::unique(ARows.begin(), ARows.end()), ARows.end());
    for (int row : ARows) {
        if (row < 0 || row >= rowCount())
            continue;
        // One signal pair per row keeps views and persistent indexes right when the removed rows
        // are scattered.
        beginRemoveRows(QModelIndex(), row, row);
        FRows.erase(FRows.begin() + row);
        endRemoveRows();
    }
}

void TFileListModel::SetStatus(int ARow, const QString& AStatus, const QString& ATip)
{
    // An out-of-range row, or a status and tip that are unchanged, is ignored, so repeated
    // progress texts send no dataChanged.
    if (ARow < 0 || ARow >= rowCount() || (FRows[ARow].Status == AStatus && FRows[ARow].StatusTip == ATip))
        return;
    FRows[ARow].Status = AStatus;
    FRows[ARow].StatusTip = ATip;
    emit dataChanged(index(ARow, colStatus), index(ARow, colStatus), {Qt::DisplayRole, Qt::ToolTipRole});
}

void TFileListModel::Clear()
{
    beginResetModel();
    FRows.clear();
    endResetModel();
}

int TFileListModel::BitrateOf(const QString& APath) const
{
    for (const TFileListRow& row : FRows) {
        // The first row whose path matches without regard to case gives the answer.
        if (row.Path.compare(APath, Qt::CaseInsensitive) == 0)
            return row.Bitrate;
    }
    return -1;
}

QStringList TFileListModel::Paths() const
{
    QStringList paths;
    for (const TFileListRow& row : FRows)
        paths << row.Path;
    return paths;
}

namespace {

// The tag texts and, where the tag library reads the format's stream, its properties.
bool ReadTagsAndStream(TFileListRow& ARow)
{
    try {
        // Tag texts are stored before the stream check. A file whose stream length is unknown
        // keeps them when false sends ReadRow on to decoding.
        TOSKAudioFile audioFile;
        if (!audioFile.LoadFromFile(ARow.Path))
            return false;
        const auto oneText = &TOSKAudioFileHelper::ValuesAsOneText;
        ARow.Artist = oneText(audioFile.Artist());
        ARow.Title = TOSKClassHelper::ComposeTitle(oneText(audioFile.Title()),
                                                   audioFile.Text(&TOSKAudioFileAbstractPropertyGetter::GetSubtitle),
                                                   audioFile.Text(&TOSKAudioFileAbstractPropertyGetter::GetRemix));
        ARow.Album = TOSKClassHelper::ComposeAlbum(
            oneText(audioFile.Album()), audioFile.Text(&TOSKAudioFileAbstractPropertyGetter::GetAlbumSubtitle));
        const TOSKAbstractFile* stream = audioFile.ActiveFileClass();
        // A missing stream class or a zero duration returns false, so the caller tries decoding
        // instead.
        if (!stream || stream->Duration() == 0)
            return false;
        ARow.Duration = static_cast<int>(stream->Duration());
        ARow.Bitrate = static_cast<int>(stream->Bitrate());
        return true;
    } catch (const std::exception&) {
        return false; // a file that cannot be read still gets its row
    }
}

// Duration and the mean bit rate from the decoder's view of the stream, for the formats whose
// stream headers the tag library does not read.
void ReadStreamByDecoding(TFileListRow& ARow)
{
    TAudioLibrary library;
    library.Init(-1, 44100, 0, nullptr);
    // The stream is opened decode-only with a Unicode path. A failed open (0) leaves Duration and
    // Bitrate as they were.
    const HSTREAM stream = library.StreamCreateFile(false, ARow.Path, 0, 0, BASS_STREAM_DECODE | BASS_UNICODE);
    if (stream == 0)
        return;
    // The byte length is converted to seconds, and the stream is freed before the values are used.
    const double seconds = library.ChannelBytes2Seconds(stream, library.ChannelGetLength(stream, BASS_POS_BYTE));
    library.StreamFree(stream);
    if (seconds > 0) {
        ARow.Duration = static_cast<int>(std::lround(seconds));
        // The mean bit rate comes from the whole file size, tags and container included. For
        // example, 5,000,000 bytes over 250 seconds gives 40,000,000 / 250 / 1000 = 160 kbps.
        ARow.Bitrate = static_cast<int>(std::lround(ARow.Size * 8.0 / seconds / 1000.0));
    }
}

} // namespace

TFileListRow TFileListModel::TrackRow(const std::shared_ptr<const TAlbumImage>& AAlbum, int ATrack, bool AKeepFirstGap)
{
    const TCueTrack* track = AAlbum->Sheet->TrackByNumber(ATrack);
    // The row starts from the file that holds this track (FileOf), so format, size and bit rate
    // are that file's, and its tags fill in what the sheet lacks.
    TFileListRow row = ReadRow(AAlbum->FileOf(*track));
    const TCueSheet& sheet = *AAlbum->Sheet;
    row.CueTrack = ATrack;
    row.AlbumImage = AAlbum;
    // A sheet without titles (a FLAC CUESHEET block) leaves the title empty: the image's own
    // title names the album, not the track.
    row.Title = track->Title.trimmed();
    // The track's performer wins over the sheet's, and the tag artist read from the file stays
    // only when both are blank.
    const QString performer = !track->Performer.trimmed().isEmpty() ? track->Performer : sheet.Performer;
    if (!performer.trimmed().isEmpty())
        row.Artist = performer.trimmed();
    // The sheet's title becomes the album only when the file's tags gave none.
    if (row.Album.isEmpty() && !sheet.Title.trimmed().isEmpty())
        row.Album = sheet.Title.trimmed();
    // This reset keeps the length of the whole file, read by ReadRow, from showing for a single
    // track.
    row.Duration = 0;
    try {
        const TAudioDecodeStream image(row.Path);
        // The track's range is in sample frames at the image's rate, and a negative End is taken
        // as the source's frame count. For example, First 441000 and End 2646000 at 44100 Hz give
        // 2205000 / 44100 = 50 seconds.
        const TCueSheet::TSampleRange range = sheet.RangeOf(*track, image.SampleRate(), AKeepFirstGap);
        const int64_t end = range.End >= 0 ? range.End : image.SourceFrames();
        // An empty or inverted range leaves the length at 0.
        if (end > range.First)
            row.Duration = static_cast<int>(std::lround(static_cast<double>(end - range.First) / image.SampleRate()));
    } catch (const TDecodeOpenError&) {
        // An image that cannot be decoded shows no length; its conversion says why.
    }
    return row;
}

TFileListRow TFileListModel::ReadRow(const QString& APath)
{
    TFileListRow row;
    row.Path = APath;
    const QFileInfo info(APath);
    // A missing file gets size 0 instead of failing.
    row.Size = info.exists() ? info.size() : 0;
    row.Format = FormatTextOf(APath);
    // The tag library is tried first; decoding runs only when it fails or reports no length.
    if (!ReadTagsAndStream(row))
        ReadStreamByDecoding(row);
    return row;
}
