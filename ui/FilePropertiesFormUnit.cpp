/*
 * Builds and fills a modal properties window for one audio file with three tabs: an overview grid
 * of file-system facts, stream facts, ReplayGain values and tag formats; a tag examiner frame; and
 * a list of attached pictures. The constructor lays out every page first, and Fill then reads the
 * file in order: QFileInfo, the examiner, then a TOSKAudioFile for stream, tag and picture data.
 * The overview value labels are found again by object name, so the names given in
 * CreateOverviewPage must match the names Fill's helpers look up. Each picture row keeps its raw
 * bytes so that View original can write them to a temporary file, and the destructor deletes those
 * files.
 */
#include "ui/FilePropertiesFormUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/ReplayGainValuesUnit.h"
#include "ui/AttachedPictureSourceUnit.h"
#include "ui/DesktopHandlerUnit.h"
#include "ui/PictureTypeListUnit.h"
#include "ui/TagExaminerFrameUnit.h"
#include "ui/TagExaminerRowsUnit.h"
#include "ui/UIHelpersUnit.h"
#include "util/ACGlobalUnit.h"
#include "util/ACSessionUnit.h"
#include "util/OSKClassHelperUnit.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>

using UIHelpers::Format;
using UIHelpers::MiscString;
using UIHelpers::Named;

namespace {

// Longest side of a thumbnail icon; the first column and each row are 6 pixels larger than this
// (134 = 128 + 6), so the icon fits with a small margin.
constexpr int ThumbnailSide = 128;
constexpr int PictureRowHeight = 134;
// Pictures this small are placeholders some taggers write, not pictures.
constexpr int PlaceholderSide = 4;

// The tag formats the overview names, in this order.
struct TTagKind
{
    // Member pointer to the TContainedTags flag for this format; FillTagNames reads it as
    // present.*Present and compares it with &TContainedTags::ID3v2 to decide whether to append a
    // version.
    bool TContainedTags::*Present;
    const char* Name;
};
// The order here is the order of the names in the Tags: field and in PresentTagNames; the M4A flag
// is shown under the name MP4.
constexpr std::array<TTagKind, 8> TagKinds = {{
    {&TContainedTags::ID3v2, "ID3v2"},
    {&TContainedTags::ID3v1, "ID3v1"},
    {&TContainedTags::VorbisComments, "Vorbis Comments"},
    {&TContainedTags::APEv2, "APEv2"},
    {&TContainedTags::Lyrics3v2, "Lyrics3v2"},
    {&TContainedTags::WMA, "WMA"},
    {&TContainedTags::M4A, "MP4"},
    {&TContainedTags::WAV, "WAV"},
}};

// Gives empty text when the file system supplies no valid time, for example a birth time the
// platform does not record; otherwise gives the local time in the locale's short format.
QString LocalTimeText(const QDateTime& ATime)
{
    return ATime.isValid() ? QLocale().toString(ATime.toLocalTime(), QLocale::ShortFormat) : QString();
}

// The gain the file holds, or "none" for a file without one (0 dB is a gain like any other).
QString GainText(const std::optional<double>& AGain)
{
    // Six significant digits are used, so a stored gain of -7.123456 is shown as "-7.12346 dB".
    return AGain ? QString::number(*AGain, 'g', 6) + " dB" : MiscString(131, "none");
}

// Maps a picture's MIME type to a file extension for the temporary copy; when the field's lookup
// gives an empty extension, "bin" is used instead, so the file name always has an extension.
QString ExtensionOfMIME(const QString& AMIMEType)
{
    const QString extension = TOSKID3v2AttachedPictureField::MIMETypeToExtension(AMIMEType.toLatin1());
    return extension.isEmpty() ? QStringLiteral("bin") : extension;
}

// The lines of a picture row, the first in bold, each shortened with an ellipsis to the width
// the list gives it.
class TPictureTextLabel : public QLabel
{
public:
    // With the Ignored horizontal policy the list can make the label narrower than its text;
    // ShowLines then shortens the text, so long descriptions do not widen the column.
    TPictureTextLabel(const QStringList& ALines, QWidget* AParent) : QLabel(AParent), FLines(ALines)
    {
        setTextFormat(Qt::RichText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        ShowLines();
    }

protected:
    // Every resize shortens the lines again, because where each line is cut depends on the current
    // width.
    void resizeEvent(QResizeEvent* AEvent) override
    {
        QLabel::resizeEvent(AEvent);
        ShowLines();
    }

private:
    // Each line is measured with the font it will be drawn in (bold for the first line) and cut at
    // the right with an ellipsis. The width never drops below 40 pixels, so a label that has not
    // been laid out yet (width 0) still shows the start of each line. Escaping happens after the
    // cut, so a character such as < in a description is measured as one glyph and can never become
    // markup.
    void ShowLines()
    {
        QFont bold = font();
        bold.setBold(true);
        QStringList html;
        for (qsizetype index = 0; index < FLines.size(); ++index) {
            const QFontMetrics metrics(index == 0 ? bold : font());
            const QString line = metrics.elidedText(FLines[index], Qt::ElideRight, std::max(width(), 40));
            html << (index == 0 ? "<b>" + line.toHtmlEscaped() + "</b>" : line.toHtmlEscaped());
        }
        setText(html.join("<br>"));
    }

    // The full, uncut lines, kept so that a wider label can show more of them again.
    QStringList FLines;
};

} // namespace

// The tabs are added in the order of TPage's values 0, 1 and 2; CurrentPage and IsPageEnabled
// convert between tab index and TPage by relying on that order.
TFilePropertiesForm::TFilePropertiesForm(QWidget* AParent) : QDialog(AParent)
{
    setObjectName("TFilePropertiesForm");
    setWindowTitle("Properties");
    resize(640, 520);

    FPageControl = Named(new QTabWidget(this), "PageControl");
    FExaminer = new TTagExaminerFrame(FPageControl);
    FPageControl->addTab(CreateOverviewPage(), "Overview");
    FPageControl->addTab(FExaminer, "Detailed file && tag information");
    FPageControl->addTab(CreatePicturesPage(), "Attached pictures");

    auto* close = Named(new QPushButton("Close", this), "CloseButton");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPageControl, 1);
    layout->addLayout(buttons);

    // Translation runs only after every named widget exists, because it works by object name; a
    // stored window size then replaces the 640 x 520 default.
    UIHelpers::TranslateWindow(this);
    if (ACGlobal())
        ACGlobal()->SetFormDimensions(this);
}

TFilePropertiesForm::~TFilePropertiesForm()
{
    if (ACGlobal())
        ACGlobal()->StoreFormDimensions(this);
    // Picture copies written by View original last exactly as long as the window and are deleted
    // here.
    RemoveTemporaryFiles();
}

// Adds a caption and a mouse-selectable value label as a new row of the page's grid. APage must
// already have a QGridLayout, because the layout is cast without a check. The value label it
// returns stays empty until Fill sets its text.
QLabel* TFilePropertiesForm::AddOverviewRow(QWidget* APage, const char* ACaptionName, const QString& ACaption,
                                            const char* AValueName)
{
    auto* grid = static_cast<QGridLayout*>(APage->layout());
    // Using the current row count places each new row below every row used so far.
    const int row = grid->rowCount();
    grid->addWidget(Named(new QLabel(ACaption, APage), ACaptionName), row, 0);
    auto* value = Named(new QLabel(APage), AValueName);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(value, row, 1);
    return value;
}

QWidget* TFilePropertiesForm::CreateOverviewPage()
{
    auto* page = Named(new QWidget(FPageControl), "OverviewPage");
    auto* grid = new QGridLayout(page);
    AddOverviewRow(page, "FilePathLabel", "File path:", "FilePathValueLabel")->setWordWrap(true);
    auto* explore = Named(new QPushButton("Explore...", page), "ExploreButton");
    // rowCount() - 1 is the row just added for the path, so the button sits in a third column
    // beside the path.
    grid->addWidget(explore, grid->rowCount() - 1, 2);
    connect(explore, &QPushButton::clicked, this,
            [this] { TDesktopHandler::Open(QFileInfo(FFilename).absolutePath(), this); });
    AddOverviewRow(page, "FileNameLabel", "File name:", "FileNameValueLabel");
    AddOverviewRow(page, "CreatedLabel", "Created:", "CreatedValueLabel");
    AddOverviewRow(page, "ModifiedLabel", "Modified:", "ModifiedValueLabel");
    AddOverviewRow(page, "AccessedLabel", "Accessed:", "AccessedValueLabel");
    FReadOnlyCheckBox = Named(new QCheckBox("Read-only", page), "ReadOnlyCheckBox");
    FHiddenCheckBox = Named(new QCheckBox("Hidden", page), "HiddenCheckBox");
    // Both boxes are disabled: they only report the file's attributes, and this window never
    // changes the file.
    FReadOnlyCheckBox->setEnabled(false);
    FHiddenCheckBox->setEnabled(false);
    // The two boxes take two rows in the value column with no caption; the next AddOverviewRow
    // call starts below both of them.
    const int attributesRow = grid->rowCount();
    grid->addWidget(FReadOnlyCheckBox, attributesRow, 1);
    grid->addWidget(FHiddenCheckBox, attributesRow + 1, 1);
    AddOverviewRow(page, "SongLengthLabel", "Song length:", "SongLengthValueLabel");
    AddOverviewRow(page, "BitrateLabel", "Bitrate:", "BitrateValueLabel");
    AddOverviewRow(page, "FrequencyLabel", "Frequency:", "FrequencyValueLabel");
    AddOverviewRow(page, "FileSizeLabel", "File size:", "FileSizeValueLabel");
    AddOverviewRow(page, "VBRLabel", "VBR:", "VBRValueLabel");
    AddOverviewRow(page, "FormatLabel", "Format:", "FormatValueLabel")->setWordWrap(true);
    AddOverviewRow(page, "TrackGainLabel", "Track gain:", "TrackGainValueLabel");
    AddOverviewRow(page, "AlbumGainLabel", "Album gain:", "AlbumGainValueLabel");
    FTagsValueLabel = AddOverviewRow(page, "TagsLabel", "Tags:", "TagsValueLabel");
    FTagsValueLabel->setWordWrap(true);
    // The value column takes any spare width, and an empty row after the last one takes any spare
    // height, which keeps the rows packed at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

QWidget* TFilePropertiesForm::CreatePicturesPage()
{
    auto* page = Named(new QWidget(FPageControl), "PicturesPage");
    // Column 0 holds the thumbnail icon; column 1 holds the TPictureTextLabel that AddPictureRow
    // sets as the item's widget.
    FPictureList = Named(new QTreeWidget(page), "PictureList");
    FPictureList->setColumnCount(2);
    FPictureList->setHeaderLabels({"Picture", "Description"});
    FPictureList->setRootIsDecorated(false);
    FPictureList->setIconSize(QSize(ThumbnailSide, ThumbnailSide));
    FPictureList->header()->resizeSection(0, ThumbnailSide + 6);
    FPictureList->setTextElideMode(Qt::ElideRight);
    // Shares the page with the list and takes its place when ShowPicturesMessage is called; it is
    // hidden until then.
    FPicturesMessageLabel = Named(new QLabel(page), "PicturesMessageLabel");
    FPicturesMessageLabel->setAlignment(Qt::AlignCenter);
    FPicturesMessageLabel->setWordWrap(true);
    FPicturesMessageLabel->hide();
    FViewOriginalButton = Named(new QPushButton("View original", page), "ViewOriginalButton");
    // The button is enabled only while the list has a current row; ViewOriginalActionExecute still
    // checks the row index itself.
    FViewOriginalButton->setEnabled(false);
    connect(FViewOriginalButton, &QPushButton::clicked, this, &TFilePropertiesForm::ViewOriginalActionExecute);
    connect(FPictureList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* ACurrent) {
        FViewOriginalButton->setEnabled(ACurrent != nullptr);
    });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(FPictureList, 1);
    layout->addWidget(FPicturesMessageLabel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FViewOriginalButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}

// The form lives on the stack and is destroyed when exec returns, which stores its size and
// deletes any temporary picture files.
void TFilePropertiesForm::DisplayProperties(const QString& AFilename, bool APicMode, QWidget* AParent)
{
    TFilePropertiesForm form(AParent);
    form.Fill(AFilename, APicMode);
    form.exec();
}

// Picture rows are appended to whatever the list and FPictureRows already hold; nothing is cleared
// here.
void TFilePropertiesForm::Fill(const QString& AFilename, bool APicMode)
{
    FFilename = AFilename;
    // The page is chosen before anything is read, so the missing-file branch below can keep
    // exactly this page enabled.
    FPageControl->setCurrentIndex(APicMode ? pgPictures : pgOverview);
    // File-system facts are filled first, so the path and name appear even for a file that does
    // not exist.
    FillFileFacts(AFilename);
    if (!QFileInfo(AFilename).isFile()) {
        // Nothing else can be shown; the page the window opened with is the only one.
        ShowPicturesMessage(MiscString(67, "The file does not exist."));
        // For a missing file, every tab except the current one is disabled.
        for (int page = 0; page < FPageControl->count(); ++page)
            FPageControl->setTabEnabled(page, page == FPageControl->currentIndex());
        return;
    }
    // The examiner reads the file by itself, before TOSKAudioFile tries to load it and whether or
    // not that load succeeds.
    FExaminer->PopulateFromFile(AFilename);
    try {
        TOSKAudioFile file;
        // A failed load is treated as a format that cannot hold pictures; the stream fields, gains
        // and tag names then stay empty.
        if (!file.LoadFromFile(AFilename)) {
            ShowPicturesMessage(MiscString(68, "This file format cannot hold pictures."));
            return;
        }
        FillStreamFacts(file);
        FillTagNames(file);
        FillPictures(file);
    } catch (const std::exception& error) {
        findChild<QLabel*>("FormatValueLabel")->setText(QString::fromLocal8Bit(error.what()));
        ShowPicturesMessage(QString::fromLocal8Bit(error.what()));
    }
}

// Fills path, name, times, attributes and size from QFileInfo alone; for a path that is not a
// regular file, only the path and name are set.
void TFilePropertiesForm::FillFileFacts(const QString& AFilename)
{
    const QFileInfo info(AFilename);
    findChild<QLabel*>("FilePathValueLabel")->setText(QDir::toNativeSeparators(info.absolutePath()));
    findChild<QLabel*>("FileNameValueLabel")->setText(info.fileName());
    if (!info.isFile())
        return;
    findChild<QLabel*>("CreatedValueLabel")->setText(LocalTimeText(info.birthTime()));
    findChild<QLabel*>("ModifiedValueLabel")->setText(LocalTimeText(info.lastModified()));
    findChild<QLabel*>("AccessedValueLabel")->setText(LocalTimeText(info.lastRead()));
    // The attribute, not whether this user may write (the superuser may write anything).
    FReadOnlyCheckBox->setChecked(!info.permissions().testFlag(QFileDevice::WriteOwner));
    FHiddenCheckBox->setChecked(info.isHidden());
    findChild<QLabel*>("FileSizeValueLabel")->setText(TOSKClassHelper::FixSize(true, info.size()));
}

// The five stream labels are filled only when the file has an active file class that exists;
// otherwise they stay empty. The two gains are read in either case.
void TFilePropertiesForm::FillStreamFacts(const TOSKAudioFile& AFile)
{
    if (const TOSKAbstractFile* stream = AFile.ActiveFileClass(); stream && stream->Exists()) {
        findChild<QLabel*>("SongLengthValueLabel")->setText(TOSKClassHelper::FormatTime(true, stream->Duration()));
        findChild<QLabel*>("BitrateValueLabel")->setText(QString("%1 kbps").arg(stream->Bitrate()));
        findChild<QLabel*>("FrequencyValueLabel")->setText(QString("%1 Hz").arg(stream->SampleRate()));
        findChild<QLabel*>("VBRValueLabel")->setText(stream->IsVBR() ? MiscString(26, "Yes") : MiscString(27, "No"));
        // The version text is shown when there is one, and the file type otherwise.
        findChild<QLabel*>("FormatValueLabel")->setText(stream->Version().isEmpty() ? stream->FileType() : stream->Version());
    }
    // Track and album gains are looked up by their ReplayGain field names in the loaded file.
    findChild<QLabel*>("TrackGainValueLabel")->setText(GainText(TReplayGainValues::ValueOf(AFile, "REPLAYGAIN_TRACK_GAIN")));
    findChild<QLabel*>("AlbumGainValueLabel")->setText(GainText(TReplayGainValues::ValueOf(AFile, "REPLAYGAIN_ALBUM_GAIN")));
}

// The formats spelled out, ID3v2 with its version ("ID3v2.4, ID3v1"); a file without tags says so.
void TFilePropertiesForm::FillTagNames(const TOSKAudioFile& AFile)
{
    // The names are also kept for PresentTagNames; the list is cleared first, so calling this
    // again does not repeat names.
    const TContainedTags present = AFile.GetTags();
    FPresentTagNames.clear();
    for (const TTagKind& kind : TagKinds) {
        if (!(present.*kind.Present))
            continue;
        // The major version only: "3.0" is ID3v2.3.
        const QString version = kind.Present == &TContainedTags::ID3v2 ? AFile.ID3v2TagVersion().section('.', 0, 0)
                                                                       : QString();
        FPresentTagNames << (version.isEmpty() ? QString(kind.Name) : QString("%1.%2").arg(kind.Name, version));
    }
    FTagsValueLabel->setText(FPresentTagNames.isEmpty() ? MiscString(131, "none") : FPresentTagNames.join(", "));
}

// Worked example: 1000 x 500 has a longer side of 1000, giving 1000*128/1000 = 128 by 500*128/1000
// = 64. Each side is rounded and kept at least 1 pixel, so 3000 x 2 becomes 128 x 1 rather than
// 128 x 0. Both sides are scaled by the same factor, so IgnoreAspectRatio only makes Qt use these
// exact sizes.
QImage TFilePropertiesForm::Thumbnail(const QImage& AImage)
{
    const int longer = std::max(AImage.width(), AImage.height());
    if (longer <= ThumbnailSide)
        return AImage;
    const auto scaled = [longer](int ASide) {
        return static_cast<int>(std::lround(static_cast<double>(ASide) * ThumbnailSide / longer));
    };
    return AImage.scaled(std::max(1, scaled(AImage.width())), std::max(1, scaled(AImage.height())), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
}

// A format that cannot hold pictures gets a message instead of an empty list. Whether APEv2
// pictures are included follows the session setting, and is false when there is no global object
// or no session.
void TFilePropertiesForm::FillPictures(const TOSKAudioFile& AFile)
{
    if (!CanHoldPictures(AFile)) {
        ShowPicturesMessage(MiscString(68, "This file format cannot hold pictures."));
        return;
    }
    const bool useAPE2 = ACGlobal() && ACGlobal()->Session() && ACGlobal()->Session()->UseAPE2AndID3v1();
    for (const TAttachedPicture& picture : AttachedPictures(AFile, useAPE2))
        AddPictureRow(picture);
}

// Decodes the bytes once to check them, read the size and make a thumbnail; the raw bytes stay in
// the row for View original.
void TFilePropertiesForm::AddPictureRow(const TAttachedPicture& APicture)
{
    TPictureRow row;
    row.PictureType = APicture.PictureType;
    row.Description = APicture.Description;
    row.MIMEType = APicture.MIMEType;
    row.Data = APicture.Data;
    // The buffer reads the row's own copy of the bytes, which stays alive while the reader uses
    // it.
    QBuffer buffer(&row.Data);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    const QString typeName = TPictureTypeList::Name(APicture.PictureType);
    QStringList lines{APicture.Description.isEmpty() ? MiscString(69, "(no description)") : APicture.Description, typeName};
    if (image.isNull()) {
        // The picture stays listed, so that the user sees what the tag holds.
        row.Error = reader.errorString();
        // For an undecodable picture the text gives the reader's error and the byte count,
        // followed by ", " and the MIME type when there is one.
        lines << MiscString(66, "The picture could not be loaded: ") + row.Error
              << Format(PropertiesText(13, "[%d bytes of binary data]"), {QString::number(row.Data.size())})
                     + (row.MIMEType.isEmpty() ? QString() : ", " + row.MIMEType);
    } else {
        // A picture no larger than PlaceholderSide on both sides gets neither a row nor a list
        // item: 4 x 4 is dropped, 4 x 5 is kept.
        if (image.width() <= PlaceholderSide && image.height() <= PlaceholderSide)
            return;
        row.Width = image.width();
        row.Height = image.height();
        row.Thumbnail = Thumbnail(image);
        lines << Format(MiscString(29, "Width: %d pixels"), {QString::number(row.Width)})
              << Format(MiscString(30, "Height: %d pixels"), {QString::number(row.Height)});
    }
    // Text holds the lines joined by newlines; the label shows the same lines as HTML.
    row.Text = lines.join('\n');

    // List items and FPictureRows are appended together, so a top-level item's index is the index
    // of its row; ViewOriginalActionExecute depends on this.
    auto* item = new QTreeWidgetItem(FPictureList);
    if (!row.Thumbnail.isNull())
        item->setIcon(0, QIcon(QPixmap::fromImage(row.Thumbnail)));
    // The size hint is set on column 0 so each row is tall enough for the 128-pixel icon and
    // several lines of label text.
    item->setSizeHint(0, QSize(ThumbnailSide + 6, PictureRowHeight));
    FPictureList->setItemWidget(item, 1, new TPictureTextLabel(lines, FPictureList));
    FPictureRows.push_back(std::move(row));
}

// Hides the list and the View original button and shows the text in their place; this class never
// shows them again afterwards.
void TFilePropertiesForm::ShowPicturesMessage(const QString& AText)
{
    FPictureList->hide();
    FViewOriginalButton->hide();
    FPicturesMessageLabel->setText(AText);
    FPicturesMessageLabel->show();
}

// Visibility is checked relative to the parent page, so the result does not depend on whether the
// dialog or the pictures tab is currently on screen; the result is empty when no message has been
// set.
QString TFilePropertiesForm::PicturesMessage() const
{
    return FPicturesMessageLabel->isVisibleTo(FPicturesMessageLabel->parentWidget()) ? FPicturesMessageLabel->text()
                                                                                      : QString();
}

// Returns empty text when no label has that object name.
QString TFilePropertiesForm::OverviewValue(const char* AValueLabelName) const
{
    const QLabel* label = findChild<QLabel*>(AValueLabelName);
    return label ? label->text() : QString();
}

TFilePropertiesForm::TPage TFilePropertiesForm::CurrentPage() const
{
    // Relies on the tabs having been added in TPage order.
    return static_cast<TPage>(FPageControl->currentIndex());
}

bool TFilePropertiesForm::IsPageEnabled(TPage APage) const
{
    return FPageControl->isTabEnabled(APage);
}

// The picture goes to the program's private temporary folder, and from there to the desktop's
// viewer for its type; the file goes when the window closes.
void TFilePropertiesForm::ViewOriginalActionExecute()
{
    // The row index comes from the current item; when there is no current item, or the index is
    // out of range, nothing happens.
    QTreeWidgetItem* current = FPictureList->currentItem();
    const int index = current ? FPictureList->indexOfTopLevelItem(current) : -1;
    if (index < 0 || index >= static_cast<int>(FPictureRows.size()))
        return;
    TPictureRow& row = FPictureRows[static_cast<size_t>(index)];
    // The temporary file is written only the first time a row is viewed; later views open the same
    // file.
    if (row.TemporaryFile.isEmpty()) {
        const QString name = TACGlobal::GetUniquePictureFilename(ExtensionOfMIME(row.MIMEType), "prop_");
        QFile file(name);
        // NewOnly makes the open fail if the name already exists. If the open fails or the write
        // is short, the row records no temporary file and nothing is opened, with no message.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(row.Data) != row.Data.size()) {
            file.remove();
            return;
        }
        row.TemporaryFile = name;
    }
    TDesktopHandler::Open(row.TemporaryFile, this);
}

// Removes each row's temporary file and clears its name, so a second call does nothing more.
void TFilePropertiesForm::RemoveTemporaryFiles()
{
    for (TPictureRow& row : FPictureRows)
        if (!row.TemporaryFile.isEmpty()) {
            QFile::remove(row.TemporaryFile);
            row.TemporaryFile.clear();
        }
}
