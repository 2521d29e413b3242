// "Add Folders" with its checkable folder tree, and "Browse For Folder".
#include "UIFixtures.h"
#include "UITestEnvironment.h"

#include "ui/AddFolderFormUnit.h"
#include "ui/BrowseForFolderFormUnit.h"
#include "ui/CheckableFolderModelUnit.h"
#include "ui/QAVMainFormUnit.h"
#include "ui/FileListModelUnit.h"
#include "ui/ShellFoldersUnit.h"

#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Fixture for the folder dialogs; every test builds its files under paths that Folder() returns,
// so the tree helper and Describe() can work with whatever root that yields.
class FolderDialogsTest : public UITestEnvironment
{
protected:
    // music/{a.mp3, rock/{b.mp3, live/c.mp3}, jazz/d.flac}
    QString MakeTree()
    {
        // Each file write sits under EXPECT_TRUE, so a failed write is reported but the root is
        // still returned. The later assertions on the tree then fail rather than the fixture
        // aborting. Three levels under rock let a grandchild's state be checked.
        const QString root = Folder("music");
        EXPECT_TRUE(UIFixtures::MakeMP3(root + "/a.mp3", 64, 0.2));
        EXPECT_TRUE(UIFixtures::MakeMP3(root + "/rock/b.mp3", 64, 0.2));
        EXPECT_TRUE(UIFixtures::MakeMP3(root + "/rock/live/c.mp3", 64, 0.2));
        EXPECT_TRUE(UIFixtures::MakeFLAC(root + "/jazz/d.flac", "A", "T", 0.2));
        return root;
    }

    // Rewrites every scan entry as "ROOT/<rest> recursive" or "ROOT/<rest> alone", so expectations
    // do not depend on the temporary location. For example, root + "/jazz" with Recursive set
    // gives "ROOT/jazz recursive". The copy into a QString is needed because replace() changes its
    // string in place.
    static QStringList Describe(const QList<TCheckableFolderModel::TScanFolder>& AFolders, const QString& ARoot)
    {
        QStringList result;
        for (const auto& folder : AFolders)
            result << QString(folder.Path).replace(ARoot, "ROOT") + (folder.Recursive ? " recursive" : " alone");
        return result;
    }
};

TEST_F(FolderDialogsTest, CheckStatesFollowTheTreeRules)
{
    const QString root = MakeTree();
    TCheckableFolderModel model;
    // Rooting the model at "/" puts the temporary tree inside the model's range, so SetState and
    // StateOf can reach any of its paths.
    model.setRootPath("/");

    // A folder and one of its subfolders: the folder is scanned once.
    model.SetState(root, Qt::Checked);
    // Checking a child of an already checked folder must not add a second scan entry.
    model.SetState(root + "/rock", Qt::Checked);
    EXPECT_EQ(Describe(model.FoldersToScan(), root), QStringList({"ROOT recursive"}));
    // The grandchild was never set directly; it reports Checked because it sits under a checked
    // folder.
    EXPECT_EQ(model.StateOf(root + "/rock/live"), Qt::Checked);

    // Unchecking a subfolder makes the parent mixed: the parent alone, the others recursively.
    model.SetState(root + "/rock", Qt::Unchecked);
    EXPECT_EQ(model.StateOf(root), Qt::PartiallyChecked);
    // rock is left out entirely. a.mp3 is still found because the root is scanned on its own
    // without descending, and jazz keeps its recursive entry.
    EXPECT_EQ(Describe(model.FoldersToScan(), root), QStringList({"ROOT alone", "ROOT/jazz recursive"}));

    // Checking it again makes the parent whole again.
    model.SetState(root + "/rock", Qt::Checked);
    EXPECT_EQ(model.StateOf(root), Qt::Checked);
    EXPECT_EQ(Describe(model.FoldersToScan(), root), QStringList({"ROOT recursive"}));

    // Unchecking the folder unchecks everything below; a child checked under an unchecked
    // parent leaves the parent alone.
    model.SetState(root, Qt::Unchecked);
    EXPECT_EQ(model.StateOf(root + "/rock/live"), Qt::Unchecked);
    // After unchecking the root, no folder anywhere is left checked, including the ones checked
    // one by one above.
    EXPECT_FALSE(model.AnyChecked());
    model.SetState(root + "/rock/live", Qt::Checked);
    // A checked descendant does not turn its unchecked ancestors mixed; only the checked folder
    // itself is scanned.
    EXPECT_EQ(model.StateOf(root + "/rock"), Qt::Unchecked);
    EXPECT_EQ(Describe(model.FoldersToScan(), root), QStringList({"ROOT/rock/live recursive"}));
}

TEST_F(FolderDialogsTest, AddFoldersScansTheCheckedFoldersForTheCheckedTypes)
{
    const QString root = MakeTree();
    Reg()->SetString("AddFolderFormats", "*.MP3;*.MP2;");
    TQAVMainForm form;
    TModalDriver driver;
    QString error;
    driver.Then([&](QWidget* AWindow) {
            auto* dialog = qobject_cast<TAddFolderForm*>(AWindow);
            ASSERT_NE(dialog, nullptr);
            // OK without a folder: an error (answered by the next step), and the dialog stays.
            dialog->findChild<QPushButton*>("OKButton")->click();
            EXPECT_TRUE(dialog->isVisible());
            QListWidget* types = dialog->FileTypesList();
            ASSERT_EQ(types->count(), 11);
            EXPECT_EQ(types->item(0)->text(), "MPEG Audio (*.mp3, *.mp2)");
            EXPECT_EQ(types->item(10)->text(), "Opus (*.opus)");
            EXPECT_EQ(types->item(0)->checkState(), Qt::Checked);
            EXPECT_EQ(types->item(1)->checkState(), Qt::Unchecked);
            types->item(1)->setCheckState(Qt::Checked); // FLAC too
            // Root checked, rock unchecked: the root is scanned alone and jazz recursively. Only
            // a.mp3 and jazz/d.flac are added, while rock's b.mp3 and live/c.mp3 are skipped.
            dialog->FolderModel()->SetState(root, Qt::Checked);
            dialog->FolderModel()->SetState(root + "/rock", Qt::Unchecked);
            dialog->findChild<QPushButton*>("OKButton")->click();
        })
        .Then([&](QWidget* AWindow) {
            error = qobject_cast<QMessageBox*>(AWindow)->text();
            TModalDriver::Answer(AWindow, QMessageBox::Ok);
        });
    form.AddDirectoryActionExecute();
    EXPECT_TRUE(driver.Done());
    // Rows from the scan arrive after the dialog returns, so the list is read only after waiting
    // for them.
    ASSERT_TRUE(UIFixtures::WaitForRows(form));
    EXPECT_EQ(error, "Please select at least one folder.");
    QStringList paths = form.FileListModel()->Paths();
    // Sorted because the scan order is not part of what is checked.
    paths.sort();
    EXPECT_EQ(paths, QStringList({root + "/a.mp3", root + "/jazz/d.flac"}));
    EXPECT_EQ(Reg()->GetString("AddFolderFormats"), "*.MP3;*.MP2;*.FLAC;*.FLA;");
}

TEST_F(FolderDialogsTest, CancellingAddFoldersAddsNothing)
{
    MakeTree();
    // Pre-filled so the test shows that a cancelled AddFolder clears the caller's list rather than
    // leaving it as it was.
    QStringList list{"left over"};
    TModalDriver driver;
    driver.Then([](QWidget* AWindow) { AWindow->findChild<QPushButton*>("CancelButton")->click(); });
    EXPECT_FALSE(TAddFolderForm::AddFolder(list));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(FolderDialogsTest, BrowseForFolderReturnsTheChosenFolderWithASlash)
{
    const QString start = Folder("out");
    QString chosen;
    TModalDriver driver;
    driver.Then([&](QWidget* AWindow) {
        auto* dialog = qobject_cast<TBrowseForFolderForm*>(AWindow);
        EXPECT_EQ(dialog->SelectedFolder(), start);
        // Creating "new one" also makes it the selection, which is why the result below is that
        // subfolder rather than the start folder.
        EXPECT_TRUE(dialog->CreateFolder("new one"));
        dialog->findChild<QPushButton*>("OKButton")->click();
    });
    EXPECT_TRUE(TBrowseForFolderForm::SelectFolder(start, chosen, true));
    // The returned path ends with a slash.
    EXPECT_EQ(chosen, start + "/new one/");
    EXPECT_TRUE(QDir(start + "/new one").exists());

    driver.Then([](QWidget* AWindow) { AWindow->findChild<QPushButton*>("CancelButton")->click(); });
    EXPECT_FALSE(TBrowseForFolderForm::SelectFolder(start, chosen, false));
    // chosen still held the previous result; cancelling empties it and SelectFolder returns false.
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(FolderDialogsTest, SpecialFolderNamesBecomeTheUsersFolders)
{
    EXPECT_EQ(ShellFolders::ResolveParsingName("{2112AB0A-C86A-4FFE-A368-0DE96E47012E}"),
              QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
    EXPECT_EQ(ShellFolders::ResolveParsingName("{7b0db17d-9cd2-4a93-9733-46cc89022e7c}"),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // A name that is not a special folder comes back unchanged.
    EXPECT_EQ(ShellFolders::ResolveParsingName("/plain/folder"), "/plain/folder");
}

} // namespace
