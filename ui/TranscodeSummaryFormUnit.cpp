#include "ui/TranscodeSummaryFormUnit.h"

#include "util/ACGlobalUnit.h"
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
const TEncoderErrorItem* ErrorOf(const TEncoderErrorList& AErrors, const QString& ASource)
{
    for (const auto& error : AErrors) {
        if (!error->Warning && error->Filename.compare(ASource, Qt::CaseInsensitive) == 0)
            return error.get();
    }
    return nullptr;
}

// What the converted result of ASource lacks ("tags not written: ..."), every warning joined;
// empty for a plain success.
QString WarningsOf(const TEncoderErrorList& AErrors, const QString& ASource)
{
    QStringList warnings;
    for (const auto& error : AErrors) {
        if (error->Warning && error->Filename.compare(ASource, Qt::CaseInsensitive) == 0)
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
    resize(640, HeightWithDetails);

    FResultLabel = Named(new QLabel(this), "ResultLabel");
    QFont font("Arial", 14);
    font.setBold(true);
    FResultLabel->setFont(font);
    FResultLabel->setStyleSheet("color: silver;");
    FResultLabel->setWordWrap(true);

    FResultList = Named(new QTreeWidget(this), "ResultList");
    FResultList->setColumnCount(2);
    FResultList->setHeaderLabels({"Filename", "Result"});
    FResultList->setRootIsDecorated(false);
    FResultList->header()->resizeSection(0, 360);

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
    FShowDetailsText = FDetailsButton->text();
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(FDetailsButton, &QPushButton::clicked, this, [this] { SetDetailsVisible(!FDetailsVisible); });
    connect(FOpenOutputFolderButton, &QPushButton::clicked, this, [this] { TACGlobal::ExploreFolder(FResultFolder); });
    connect(FResultList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* ACurrent) { FPropertiesButton->setEnabled(ACurrent != nullptr); });
    connect(FPropertiesButton, &QPushButton::clicked, this, [this] {
        if (const QTreeWidgetItem* current = FResultList->currentItem())
            TFilePropertiesForm::DisplayProperties(current->text(0), false, this);
    });
}

void TTranscodeSummaryForm::ViewConversionResults(const QString& AResultFolder, const TToolFileList& AFileList,
                                                  const TEncoderErrorList& AErrors, const TPreConvertList& ASkipped,
                                                  const QString& AFormatCaption, const TIntegerList& AAnalyseResults,
                                                  QWidget* AParent)
{
    Q_UNUSED(AFormatCaption);
    TTranscodeSummaryForm form(AParent);
    form.Fill(AResultFolder, AFileList, AErrors, ASkipped, AAnalyseResults);
    form.exec();
}

void TTranscodeSummaryForm::AddRow(const QString& AFilename, const QString& AText, TRowKind AKind)
{
    auto* item = new QTreeWidgetItem(FResultList, {AFilename, AText});
    item->setData(0, Qt::UserRole, AKind);
    const QColor colour = AKind == rkBad          ? QColor(Qt::darkRed)
                          : AKind == rkSkipped    ? QColor(Qt::gray)
                          : AKind == rkIncomplete ? QColor(Qt::darkYellow)
                                                  : QColor(Qt::darkGreen);
    item->setForeground(1, QBrush(colour));
}

void TTranscodeSummaryForm::Fill(const QString& AResultFolder, const TToolFileList& AFileList,
                                 const TEncoderErrorList& AErrors, const TPreConvertList& ASkipped,
                                 const TIntegerList& AAnalyseResults)
{
    FResultFolder = AResultFolder;
    FOpenOutputFolderButton->setVisible(!AResultFolder.isEmpty());
    FResultList->clear();
    const QString okText = UIHelpers::MiscString(44, "OK");
    bool problem = false;
    bool incomplete = false;
    const bool analysed = AAnalyseResults.Count() > 0;
    for (int index = 0; index < AFileList.GetCount(); ++index) {
        const TFileListItemEx& item = AFileList.Item(index);
        // After a run the item holds the result in Filename and the source in OldFilename.
        // A failed conversion shows its error even when the results were analysed.
        if (const TEncoderErrorItem* error = ErrorOf(AErrors, item.OldFilename)) {
            problem = true;
            AddRow(item.OldFilename, error->Error, rkBad);
        } else if (analysed && index < AAnalyseResults.Count() && AAnalyseResults[index] != 0) {
            problem = true;
            AddRow(item.Filename, UIHelpers::MiscString(43, "The analysis found errors in this file."), rkBad);
        } else if (const QString warnings = WarningsOf(AErrors, item.OldFilename); !warnings.isEmpty()) {
            incomplete = true;
            AddRow(item.Filename, UIHelpers::Format(UIHelpers::MiscString(73, "Converted; %s"), {warnings}), rkIncomplete);
        } else {
            AddRow(item.Filename, okText, rkGood);
        }
    }
    for (const auto& skipped : ASkipped)
        AddRow(skipped->Filename, skipped->Reason, rkSkipped);

    const int count = AFileList.GetCount();
    if (count == 0)
        FResultLabel->setText(UIHelpers::MiscString(38, "No files were converted."));
    else if (problem)
        FResultLabel->setText(UIHelpers::MiscString(37, "Some files could not be converted. See the details below."));
    else if (incomplete)
        FResultLabel->setText(UIHelpers::MiscString(72, "Some files were converted incompletely. See the details below."));
    else if (count == 1)
        FResultLabel->setText(UIHelpers::Format(UIHelpers::MiscString(40, "%d file was converted successfully."), {QString::number(count)}));
    else
        FResultLabel->setText(UIHelpers::Format(UIHelpers::MiscString(34, "%d files were converted successfully."), {QString::number(count)}));
    SetDetailsVisible(problem || incomplete);
}

void TTranscodeSummaryForm::SetDetailsVisible(bool AVisible)
{
    FDetailsVisible = AVisible;
    FResultList->setVisible(AVisible);
    FDetailsButton->setText(AVisible ? QStringLiteral("Hide details") : FShowDetailsText);
    resize(width(), AVisible ? HeightWithDetails : HeightWithoutDetails);
}

QString TTranscodeSummaryForm::ResultText() const
{
    return FResultLabel->text();
}
