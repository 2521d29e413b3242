#pragma once

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TOSKAudioFile;
class TTagExaminerFrame;
struct TAttachedPicture;

// "Properties": one audio file in three pages — the overview (file-system facts, stream
// properties, the tags present, ReplayGain), the tag examiner and the attached pictures. The
// window only reads the file.
class TFilePropertiesForm : public QDialog
{
    Q_OBJECT

public:
    enum TPage { pgOverview = 0, pgDetails = 1, pgPictures = 2 };

    // One row of the pictures page. A picture that does not decode keeps no thumbnail and
    // carries the reader's error instead.
    struct TPictureRow
    {
        QImage Thumbnail;
        int PictureType = 0;
        QString Description;
        QString MIMEType;
        QByteArray Data;
        int Width = 0;
        int Height = 0;
        QString Error;
        QString Text;
        // Written when the picture is first viewed in its own program.
        QString TemporaryFile;
    };

    explicit TFilePropertiesForm(QWidget* AParent = nullptr);
    ~TFilePropertiesForm() override;

    // Shows AFilename modally, on the pictures page when APicMode, else on the overview.
    static void DisplayProperties(const QString& AFilename, bool APicMode, QWidget* AParent = nullptr);

    void Fill(const QString& AFilename, bool APicMode);
    const QString& Filename() const { return FFilename; }
    TPage CurrentPage() const;
    // The thumbnail of an image: as it is up to 128 x 128, else scaled so that its longer side is
    // 128 pixels.
    static QImage Thumbnail(const QImage& AImage);

    // What the pages show, for the program's own checks.
    TTagExaminerFrame* Examiner() const { return FExaminer; }
    const std::vector<TPictureRow>& PictureRows() const { return FPictureRows; }
    QString PicturesMessage() const;
    QString OverviewValue(const char* AValueLabelName) const;
    // The tag formats the overview's "Tags:" field names, in its order ("ID3v2.4", "ID3v1").
    const QStringList& PresentTagNames() const { return FPresentTagNames; }
    bool IsPageEnabled(TPage APage) const;
    void ViewOriginalActionExecute();

private:
    QWidget* CreateOverviewPage();
    QWidget* CreatePicturesPage();
    QLabel* AddOverviewRow(QWidget* APage, const char* ACaptionName, const QString& ACaption, const char* AValueName);
    void FillFileFacts(const QString& AFilename);
    void FillStreamFacts(const TOSKAudioFile& AFile);
    void FillTagNames(const TOSKAudioFile& AFile);
    void FillPictures(const TOSKAudioFile& AFile);
    void AddPictureRow(const TAttachedPicture& APicture);
    void ShowPicturesMessage(const QString& AText);
    void RemoveTemporaryFiles();

    QString FFilename;
    QTabWidget* FPageControl;
    QLabel* FTagsValueLabel = nullptr;
    QCheckBox* FReadOnlyCheckBox = nullptr;
    QCheckBox* FHiddenCheckBox = nullptr;
    TTagExaminerFrame* FExaminer;
    QTreeWidget* FPictureList = nullptr;
    QLabel* FPicturesMessageLabel = nullptr;
    QPushButton* FViewOriginalButton = nullptr;
    std::vector<TPictureRow> FPictureRows;
    QStringList FPresentTagNames;
};
