/*
 * Shows one file's tags in a three-column tree. PopulateFromFile loads the file with ID3v2
 * auto-conversion off and gets its groups from ExaminerGroups. Each group becomes a bold, expanded
 * top-level item with one child per field. Every item records under GroupRole whether it is a
 * group row, and field rows also keep their icon kind. The context-menu action, its shortcut and
 * the tree's own Ctrl+C (caught by the event filter) all call CopyActionExecute, which copies
 * SelectedRowText.
 */
#include "ui/TagExaminerFrameUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "ui/TagExaminerRowsUnit.h"
#include "ui/UIHelpersUnit.h"
#include "util/ACGlobalUnit.h"
#include "util/ACTranslationUnit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using UIHelpers::Named;

namespace {

// The group flag and the icon kind of a row.
constexpr int GroupRole = Qt::UserRole;
// Kept in a role of its own, next to GroupRole, so both values can sit on column 0 of one item.
constexpr int IconKindRole = Qt::UserRole + 1;

// Picks a standard style icon per kind. Any kind not listed here, such as file-property rows, gets
// an empty icon.
QIcon IconOfKind(TExaminerIconKind AKind)
{
    QStyle* style = QApplication::style();
    switch (AKind) {
    case eikBinary:
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    case eikText:
        return style->standardIcon(QStyle::SP_FileIcon);
    case eikNumber:
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case eikPicture:
        return style->standardIcon(QStyle::SP_DesktopIcon);
    default:
        return QIcon();
    }
}

} // namespace

TTagExaminerFrame::TTagExaminerFrame(QWidget* AParent) : QWidget(AParent)
{
    setObjectName("TTagExaminerFrame");
    FTitleLabel = Named(new QLabel(this), "TitleLabel");
    QFont bold = FTitleLabel->font();
    bold.setBold(true);
    FTitleLabel->setFont(bold);
    FTagTree = Named(new QTreeWidget(this), "TagTree");
    FTagTree->setColumnCount(3);
    FTagTree->setHeaderLabels({"Tag frame", "Content", "Extended properties"});
    FTagTree->header()->resizeSection(0, 220);
    FTagTree->header()->resizeSection(1, 260);
    // Right-clicking the tree shows the actions added to it, which here is only Copy.
    FTagTree->setContextMenuPolicy(Qt::ActionsContextMenu);

    FCopyAction = Named(new QAction("Copy", this), "CopyAction");
    FCopyAction->setShortcut(QKeySequence::Copy);
    // The Copy shortcut works only while focus is inside the tree, the widget the action is added
    // to.
    FCopyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FTagTree->addAction(FCopyAction);
    connect(FCopyAction, &QAction::triggered, this, &TTagExaminerFrame::CopyActionExecute);
    // The tree answers Ctrl+C itself (with one cell); the examiner's copy is the whole row.
    FTagTree->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTitleLabel);
    layout->addWidget(FTagTree, 1);

    // Translation by object name runs only when the global object and its translation manager both
    // exist.
    if (ACGlobal() && ACGlobal()->TM())
        ACGlobal()->TM()->TranslateByName(this, objectName());
}

QString TTagExaminerFrame::Title() const
{
    return FTitleLabel->text();
}

void TTagExaminerFrame::PopulateFromFile(const QString& AFilename)
{
    // Clearing first means a file that fails to load or throws leaves an empty tree under the new
    // title.
    FTagTree->clear();
    FTitleLabel->setText("  " + QFileInfo(AFilename).fileName());
    // The frames are shown as they are stored, not as the hub would convert them.
    std::vector<TExaminerGroup> groups;
    try {
        TOSKAudioFile file;
        file.SetNoAutoConversionID3v2(true);
        if (!file.LoadFromFile(AFilename))
            return;
        groups = ExaminerGroups(file, AFilename);
    } catch (const std::exception&) {
        // A file that cannot be read shows no groups; the overview tells why.
        return;
    }
    // The "%d fields" text is fetched once and filled with each group's row count, e.g. "12
    // fields".
    const QString fieldsFormat = UIHelpers::MiscString(28, "%d fields");
    for (const TExaminerGroup& group : groups) {
        auto* groupItem = new QTreeWidgetItem(
            FTagTree, {group.Caption, UIHelpers::Format(fieldsFormat, {QString::number(group.Rows.size())})});
        groupItem->setData(0, GroupRole, true);
        QFont bold = groupItem->font(0);
        bold.setBold(true);
        groupItem->setFont(0, bold);
        for (const TExaminerRow& row : group.Rows) {
            auto* item = new QTreeWidgetItem(groupItem, {row.FrameName, row.Content, row.Extended});
            item->setData(0, GroupRole, false);
            item->setData(0, IconKindRole, static_cast<int>(row.IconKind));
            item->setIcon(0, IconOfKind(row.IconKind));
            // Long content, such as lyrics, appears in full in the cell but only its first 2000
            // characters go into the tooltip.
            item->setToolTip(1, row.Content.left(2000));
        }
        // Each group is expanded only after its child rows have been added.
        groupItem->setExpanded(true);
    }
}

QString TTagExaminerFrame::SelectedRowText() const
{
    const QTreeWidgetItem* item = FTagTree->currentItem();
    if (!item)
        return QString();
    if (item->data(0, GroupRole).toBool())
        return item->text(0);
    return item->text(0) + "\r\n" + item->text(1) + "\r\n" + item->text(2);
}

bool TTagExaminerFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only key presses on the tree that match the platform's Copy sequence are taken. Returning
    // true keeps the tree from copying its single cell instead.
    if (AWatched == FTagTree && AEvent->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(AEvent)->matches(QKeySequence::Copy)) {
        CopyActionExecute();
        return true;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TTagExaminerFrame::CopyActionExecute()
{
    const QString text = SelectedRowText();
    // An empty text, as when no item is current, leaves the clipboard as it was.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}
