// A run that converts several files at once, seen in the main window: the progress window's
// line per running file and the list's Status column.
#include "UIFixtures.h"
#include "UITestEnvironment.h"

#include "ui/FileListModelUnit.h"
#include "ui/QAVMainFormUnit.h"
#include "ui/TranscodeProgressFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace {

class ParallelProgressTest : public UITestEnvironment
{
protected:
    void SetUp() override
    {
        UITestEnvironment::SetUp();
        FSource = Folder("source");
        FOutput = Home() + "/output";
        QDir().mkpath(FOutput);
    }

    std::unique_ptr<TQAVMainForm> CreateForm(const QStringList& AFiles)
    {
        auto form = std::make_unique<TQAVMainForm>();
        auto* combo = form->findChild<QComboBox*>("EncodeToComboBox");
        combo->setCurrentIndex(combo->findText("FLAC"));
        form->findChild<QLineEdit*>("SaveToFolderEdit")->setText(FOutput);
        form->findChild<QCheckBox*>("OutputToSameFolderCheckBox")->setChecked(false);
        form->AddPaths(AFiles);
        EXPECT_TRUE(UIFixtures::WaitForRows(*form));
        return form;
    }

    QString FSource;
    QString FOutput;
};

} // namespace

// Two workers over three files, one of them damaged: the progress window shows both running
// files at once, and after the run the Status column says what became of each row, the failed
// one with its reason as tooltip.
TEST_F(ParallelProgressTest, StatusColumnAfterARunWithOneFailure)
{
    ASSERT_TRUE(UIFixtures::MakeWave(FSource + "/long.wav", 3.0));
    ASSERT_TRUE(TestSupport::WriteFile(FSource + "/broken.flac", QByteArray(4096, 'x')));
    ASSERT_TRUE(UIFixtures::MakeWave(FSource + "/short.wav", 1.0));
    Reg()->SetInteger("ConversionJobs", 2);
    const QStringList files = {FSource + "/long.wav", FSource + "/broken.flac", FSource + "/short.wav"};
    auto form = CreateForm(files);
    TFileListModel* model = form->FileListModel();
    EXPECT_EQ(model->data(model->index(0, TFileListModel::colFilename), Qt::DisplayRole).toString(), "long.wav");
    EXPECT_EQ(model->data(model->index(0, TFileListModel::colFilename), Qt::ToolTipRole).toString(), files[0]);

    int mostRunning = 0;
    QStringList statusesSeen;
    QTimer sampler;
    sampler.setInterval(5);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<TTranscodeProgressForm*>(window))
                mostRunning = std::max(mostRunning, static_cast<int>(progress->RunningFilesText().size()));
        for (int row = 0; row < model->rowCount(); ++row)
            if (!statusesSeen.contains(model->Row(row).Status))
                statusesSeen << model->Row(row).Status;
    });
    sampler.start();
    TModalDriver driver;
    driver.Then([](QWidget*) {})
        .Then([](QWidget* AWindow) { TModalDriver::Answer(AWindow, QMessageBox::Ok); })
        .Then([](QWidget* AWindow) { qobject_cast<QDialog*>(AWindow)->accept(); });
    form->ConvertActionExecute();
    sampler.stop();
    EXPECT_TRUE(driver.Done()) << driver.Seen().join(", ").toStdString();
    EXPECT_EQ(mostRunning, 2);
    EXPECT_TRUE(statusesSeen.contains("Waiting")) << statusesSeen.join(", ").toStdString();

    // The rows keep their order and their outcome.
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->Row(0).Status, "Done");
    EXPECT_EQ(model->Row(0).StatusTip, FOutput + "/long.flac");
    EXPECT_EQ(model->Row(1).Status, "Failed");
    EXPECT_FALSE(model->Row(1).StatusTip.isEmpty());
    EXPECT_EQ(model->data(model->index(1, TFileListModel::colStatus), Qt::ToolTipRole).toString(), model->Row(1).StatusTip);
    EXPECT_EQ(model->Row(2).Status, "Done");
    EXPECT_EQ(UIFixtures::ProbeCodec(FOutput + "/long.flac"), "flac");
    EXPECT_EQ(UIFixtures::ProbeCodec(FOutput + "/short.flac"), "flac");
    // Sorting the list keeps each row's status with its file.
    model->sort(TFileListModel::colFilename, Qt::AscendingOrder);
    EXPECT_EQ(model->Row(0).Path, files[1]);
    EXPECT_EQ(model->Row(0).Status, "Failed");
}

// While a run lasts, a row says "Done" only once its result is in place, and a damaged file
// never says it: it shows "Failed" as soon as its conversion is over, one worker or two.
TEST_F(ParallelProgressTest, TheStatusColumnSaysDoneOnlyForAResultInPlace)
{
    ASSERT_TRUE(TestSupport::WriteFile(FSource + "/broken.flac", QByteArray(4096, 'x')));
    ASSERT_TRUE(UIFixtures::MakeWave(FSource + "/good.wav", 2.0));
    for (const int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        QDir(FOutput).removeRecursively();
        QDir().mkpath(FOutput);
        Reg()->SetInteger("ConversionJobs", jobs);
        auto form = CreateForm({FSource + "/broken.flac", FSource + "/good.wav"});
        TFileListModel* model = form->FileListModel();
        QList<QStringList> seen(2);
        bool doneBeforeInPlace = false;
        QTimer sampler;
        sampler.setInterval(5);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            bool running = false;
            for (QWidget* window : QApplication::topLevelWidgets())
                running = running || (qobject_cast<TTranscodeProgressForm*>(window) && window->isVisible());
            if (!running)
                return;
            for (int row = 0; row < 2; ++row)
                if (!seen[row].contains(model->Row(row).Status))
                    seen[row] << model->Row(row).Status;
            if (model->Row(1).Status == "Done" && !QFileInfo::exists(FOutput + "/good.flac"))
                doneBeforeInPlace = true;
        });
        sampler.start();
        TModalDriver driver;
        driver.Then([](QWidget*) {})
            .Then([](QWidget* AWindow) { TModalDriver::Answer(AWindow, QMessageBox::Ok); })
            .Then([](QWidget* AWindow) { qobject_cast<QDialog*>(AWindow)->accept(); });
        form->ConvertActionExecute();
        sampler.stop();
        EXPECT_TRUE(driver.Done()) << driver.Seen().join(", ").toStdString();
        EXPECT_FALSE(seen[0].contains("Done")) << seen[0].join(", ").toStdString();
        EXPECT_FALSE(seen[0].contains("Finished"));
        EXPECT_TRUE(seen[0].contains("Failed")) << "while the run lasted: " << seen[0].join(", ").toStdString();
        EXPECT_FALSE(doneBeforeInPlace);
        EXPECT_EQ(model->Row(0).Status, "Failed");
        EXPECT_EQ(model->Row(1).Status, "Done");
        EXPECT_EQ(UIFixtures::ProbeCodec(FOutput + "/good.flac"), "flac");
    }
}
