#pragma once

#include "util/IntegerListUnit.h"
#include "engine/EncoderTypesUnit.h"
#include "engine/ToolFileListUnit.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

// "Conversion Results": one row per converted file (good or bad) and per skipped file, the
// files a cancel left unconverted under a heading of their own, a result line, and the output
// folder. Every row names its source; a result's path stands beside it.
class TTranscodeSummaryForm : public QDialog
{
    Q_OBJECT

public:
    // How a row is drawn; kept in each row's Qt::UserRole.
    enum TRowKind { rkGood = 0, rkBad = 1, rkSkipped = 2, rkIncomplete = 3, rkCancelled = 4, rkHeading = 5 };
    // The columns: every row's source, what became of it, and where its result was saved.
    enum TColumn { colSource = 0, colResult = 1, colSavedAs = 2 };

    explicit TTranscodeSummaryForm(QWidget* AParent = nullptr);

    // Shows the results of a run modally. AResultFolder is the output folder, empty when each
    // result went next to its source. AAnalyseResults holds one value per file when the results
    // were analysed (1: errors found), and is empty otherwise.
    static void ViewConversionResults(const QString& AResultFolder, const TToolFileList& AFileList,
                                      const TEncoderErrorList& AErrors, const TPreConvertList& ASkipped,
                                      const QString& AFormatCaption, const TIntegerList& AAnalyseResults,
                                      QWidget* AParent = nullptr);

    void Fill(const QString& AResultFolder, const TToolFileList& AFileList, const TEncoderErrorList& AErrors,
              const TPreConvertList& ASkipped, const TIntegerList& AAnalyseResults);
    void SetDetailsVisible(bool AVisible);
    bool DetailsVisible() const { return FDetailsVisible; }
    QString ResultText() const;

private:
    void AddRow(const QString& ASource, const QString& AText, TRowKind AKind, const QString& ASavedAs = QString());
    void AddHeading(const QString& AText);
    void ShowHeadline(int ACount, int AConverted, int ACancelled, bool AProblem, bool AIncomplete);

    QTreeWidget* FResultList;
    QLabel* FResultLabel;
    QPushButton* FOpenOutputFolderButton;
    QPushButton* FDetailsButton;
    QPushButton* FPropertiesButton;
    QString FResultFolder;
    QString FShowDetailsText;
    bool FDetailsVisible = true;
};
