/*
 * Fills the "Conversion Results" dialog after a run. Fill matches each file-list entry against the
 * error list by source name (ignoring case) and CUE track. It sorts each entry into failed,
 * analysis-flagged, converted with warnings, plain success or cancelled, then adds skipped files,
 * and finally the cancelled ones under a heading. ShowHeadline picks one result line from the
 * counts and flags. SetDetailsVisible shows the list only when something went wrong, switching the
 * window between two fixed heights. Each row stores its kind under Qt::UserRole, which keeps the
 * Properties button off for headings.
 */
#include "ui/TranscodeSummaryFormUnit.h"

#include "engine/AlbumTrackUnit.h"

#include "util/ACGlobalUnit.h"
#include "ui/DesktopHandlerUnit.h"
#include "ui/FilePropertiesFormUnit.h"
#include "ui/UIHelpersUnit.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using UIHelpers::Named;

namespace {

const int HeightWithDetails = 509;
const int HeightWithoutDetails = 216;

// The error recorded for ASource, or nullptr when its conversion did not fail.
const TEncoderErrorItem* ErrorOf(const TEncoderErrorList& AErrors, const QString& ASource, int ATrack)
{
    for (const auto& error : AErrors) {
        // Only entries not marked as a warning count here, and the first one matching both track
        // and name (ignoring case) wins.
        if (!error->Warning && error->Track == ATrack && error->Filename.compare(ASource, Qt::CaseInsensitive) == 0)
            return error.get();
    }
    return nullptr;
}

// What the converted result of ASource lacks ("tags not written: ..."), every warning joined;
// empty for a plain success.
QString WarningsOf(const TEncoderErrorList& AErrors, const QString& ASource, int ATrack)
{
    QStringList warnings;
    for (const auto& error : AErrors) {
        // The warnings for the same source and track are joined in list order, so warnings "A" and
        // "B" give "A; B".
        if (error->Warning && error->Track == ATrack && error->Filename.compare(ASource, Qt::CaseInsensitive) == 0)
            warnings << error->Error;
    }
    return warnings.join("; ");
}

} // namespace

TTranscodeSummaryForm::TTranscodeSummaryForm(QWidget* AParent)
    : QDialog(AParent)
{
    setObjectName("TTranscodeSummaryForm");
    setWindowTitle("Conversion Results");
    // Starts at the taller height; the SetDetailsVisible call at the end of Fill sets the final
    // height.
    resize(640, HeightWithDetails);

    // The headline in the normal text colour: a grey one looks disabled.
    FResultLabel = Named(new QLabel(this), "ResultLabel");
    QFont font = FResultLabel->font();
    font.setPointSize(14);
    font.setBold(true);
    FResultLabel->setFont(font);
    FResultLabel->setWordWrap(true);

    FResultList = Named(new QTreeWidget(this), "ResultList");
    FResultList->setColumnCount(3);
    FResultList->setHeaderLabels({"Filename", "Result", "Saved as"});
    FResultList->setRootIsDecorated(false);
    // Only the first two columns get widths; the last column takes the rest.
    FResultList->header()->resizeSection(colSource, 260);
    FResultList->header()->resizeSection(colResult, 200);

    FOpenOutputFolderButton = Named(new QPushButton("Open output folder...", this), "OpenOutputFolderButton");
    FDetailsButton = Named(new QPushButton("Show details", this), "DetailsButton");
    FPropertiesButton = Named(new QPushButton("Properties...", this), "PropertiesButton");
    // On once a row is chosen.
    FPropertiesButton->setEnabled(false);
    auto* close = Named(new QPushButton("Close", this), "CloseButton");
    close->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FDetailsButton);
    buttons->addWidget(FOpenOutputFolderButton);
    buttons->addWidget(FPropertiesButton);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FResultLabel);
    layout->addWidget(FResultList, 1);
    layout->addLayout(buttons);

    UIHelpers::TranslateWindow(this);
    // The translated "Show details" text is saved after translation so SetDetailsVisible can
    // restore it, while "Hide details" comes from the numbered texts.
    FShowDetailsText = FDetailsButton->text();
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(FDetailsButton, &QPushButton::clicked, this, [this] { SetDetailsVisible(!FDetailsVisible); });
    connect(FOpenOutputFolderButton, &QPushButton::clicked, this, [this] { TDesktopHandler::Open(FResultFolder, this); });
    connect(FResultList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* ACurrent) {
                // The button stays off when no row is current and for a heading row, which names
                // no file.
                FPropertiesButton->setEnabled(ACurrent && ACurrent->data(0, Qt::UserRole).toInt() != rkHeading);
            });
    connect(FPropertiesButton, &QPushButton::clicked, this, [this] {
        // A converted file's result, else its source.
        if (const QTreeWidgetItem* current = FResultList->currentItem()) {
            // "Saved as" is empty for failed and cancelled rows, so those open their source.
            // Skipped rows hold their destination there.
            const QString result = current->text(colSavedAs);
            TFilePropertiesForm::DisplayProperties(result.isEmpty() ? current->text(colSource) : result, false, this);
        }
    });
}

void TTranscodeSummaryForm::ViewConversionResults(const QString& AResultFolder, const TToolFileList& AFileList,
                                                  const TEncoderErrorList& AErrors, const TPreConvertList& ASkipped,
                                                  const QString& AFormatCaption, const TIntegerList& AAnalyseResults,
                                                  QWidget* AParent)
{
    Q_UNUSED(AFormatCaption);
    // The form lives on the stack through the modal exec and is destroyed when it returns.
    TTranscodeSummaryForm form(AParent);
    form.Fill(AResultFolder, AFileList, AErrors, ASkipped, AAnalyseResults);
    form.exec();
}

void TTranscodeSummaryForm::AddRow(const QString& ASource, const QString& AText, TRowKind AKind, const QString& ASavedAs)
{
    auto* item = new QTreeWidgetItem(FResultList, {ASource, AText, ASavedAs});
    item->setData(0, Qt::UserRole, AKind);
    item->setToolTip(colSource, ASource);
    item->setToolTip(colResult, AText);
    item->setToolTip(colSavedAs, ASavedAs);
    // Only the Result column is coloured: dark green for good, dark red for failed, dark yellow
    // for incomplete, and grey for skipped and cancelled.
    const QColor colour = AKind == rkBad          ? QColor(Qt::darkRed)
                          : AKind == rkSkipped    ? QColor(Qt::gray)
                          : AKind == rkCancelled  ? QColor(Qt::gray)
                          : AKind == rkIncomplete ? QColor(Qt::darkYellow)
                                                  : QColor(Qt::darkGreen);
    item->setForeground(colResult, QBrush(colour));
}

void TTranscodeSummaryForm::AddHeading(const QString& AText)
{
    auto* item = new QTreeWidgetItem(FResultList, {AText});
    item->setData(0, Qt::UserRole, rkHeading);
    // With only ItemIsEnabled, a heading spans all columns and cannot be selected.
    item->setFirstColumnSpanned(true);
    item->setFlags(Qt::ItemIsEnabled);
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
}

void TTranscodeSummaryForm::Fill(const QString& AResultFolder, const TToolFileList& AFileList,
                                 const TEncoderErrorList& AErrors, const TPreConvertList& ASkipped,
                                 const TIntegerList& AAnalyseResults)
{
    FResultFolder = AResultFolder;
    // An empty folder means results went beside their sources, so there is no single folder to
    // open.
    FOpenOutputFolderButton->setVisible(!AResultFolder.isEmpty());
    FResultList->clear();
    const QString okText = UIHelpers::MiscString(44, "OK");
    bool problem = false;
    bool incomplete = false;
    int converted = 0;
    QStringList cancelled;
    // Analysis results are used only when there are any, and only for the indexes they cover.
    const bool analysed = AAnalyseResults.Count() > 0;
    for (int index = 0; index < AFileList.GetCount(); ++index) {
        const TFileListItemEx& item = AFileList.Item(index);
        // After a run the item holds the result in Filename and the source in OldFilename.
        // A failed conversion shows its error even when the results were analysed.
        // A track of an album image is shown as the image with its track number.
        const QString source = TAlbumTrack::DisplayName(item.OldFilename, item.CueTrack);
        // The cases are tried in order. A cancelled error on an item whose Modified flag is unset
        // joins the cancelled list. Any other error gives a red row, then a non-zero analysis
        // value, then warnings, else OK. A file with both an error and warnings shows only its
        // error.
        if (const TEncoderErrorItem* error = ErrorOf(AErrors, item.OldFilename, item.CueTrack); error && error->Cancelled && !item.Modified) {
            cancelled << source;
        } else if (error) {
            problem = true;
            AddRow(source, error->Error, rkBad);
        } else if (analysed && index < AAnalyseResults.Count() && AAnalyseResults[index] != 0) {
            problem = true;
            ++converted;
            AddRow(source, UIHelpers::MiscString(43, "The analysis found errors in this file."), rkBad, item.Filename);
        } else if (const QString warnings = WarningsOf(AErrors, item.OldFilename, item.CueTrack); !warnings.isEmpty()) {
            incomplete = true;
            ++converted;
            AddRow(source, UIHelpers::Format(UIHelpers::MiscString(73, "Converted; %s"), {warnings}), rkIncomplete,
                   item.Filename);
        } else {
            ++converted;
            AddRow(source, okText, rkGood, item.Filename);
        }
    }
    // Skipped files count neither as converted nor as problems.
    for (const auto& skipped : ASkipped)
        AddRow(skipped->Filename, skipped->Reason, rkSkipped, skipped->Destination);
    if (!cancelled.isEmpty()) {
        AddHeading(UIHelpers::MiscString(129, "Not converted because the conversion was cancelled:"));
        for (const QString& source : cancelled)
            AddRow(source, UIHelpers::MiscString(126, "Cancelled"), rkCancelled);
    }
    ShowHeadline(AFileList.GetCount(), converted, static_cast<int>(cancelled.size()), problem, incomplete);
    // Details open for failures, warnings or cancelled files; skipped rows alone leave them
    // closed.
    SetDetailsVisible(problem || incomplete || !cancelled.isEmpty());
}

void TTranscodeSummaryForm::ShowHeadline(int ACount, int AConverted, int ACancelled, bool AProblem, bool AIncomplete)
{
    using UIHelpers::Format;
    using UIHelpers::MiscString;
    // The checks run in order: an empty list, then any problem, then cancelled files, then
    // warnings, then plain success. For example, 10 files of which 3 were cancelled and none
    // failed give "7 of 10 files were converted". The success texts use ACount because at that
    // point every entry was converted.
    if (ACount == 0)
        FResultLabel->setText(MiscString(38, "No files were converted."));
    else if (AProblem)
        FResultLabel->setText(MiscString(37, "Some files could not be converted. See the details below."));
    else if (ACancelled > 0)
        FResultLabel->setText(Format(MiscString(128, "The conversion was cancelled: %d of %d files were converted."),
                                     {QString::number(AConverted), QString::number(ACount)}));
    else if (AIncomplete)
        FResultLabel->setText(MiscString(72, "Some files were converted incompletely. See the details below."));
    else if (ACount == 1)
        FResultLabel->setText(Format(MiscString(40, "%d file was converted successfully."), {QString::number(ACount)}));
    else
        FResultLabel->setText(Format(MiscString(34, "%d files were converted successfully."), {QString::number(ACount)}));
}

void TTranscodeSummaryForm::SetDetailsVisible(bool AVisible)
{
    FDetailsVisible = AVisible;
    FResultList->setVisible(AVisible);
    FDetailsButton->setText(AVisible ? UIHelpers::MiscString(152, "Hide details") : FShowDetailsText);
    // The width is kept, and the height switches between 509 with details and 216 without.
    resize(width(), AVisible ? HeightWithDetails : HeightWithoutDetails);
}

QString TTranscodeSummaryForm::ResultText() const
{
    return FResultLabel->text();
}
