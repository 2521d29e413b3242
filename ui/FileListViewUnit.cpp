/*
 * Sets up the file list's tree view as a flat, sortable, multi-select table that only accepts
 * drops, and reports user actions as signals instead of changing the model itself. Dropped local
 * files come out as PathsDropped and the Delete key as DeletePressed. The header's context menu
 * shows and hides columns. An empty list paints the caption and description set by SetEmptyTexts
 * over the viewport.
 */
#include "ui/FileListViewUnit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <algorithm>

TFileListView::TFileListView(QWidget* AParent)
    : QTreeView(AParent)
{
    // No root decoration and uniform row heights suit a flat list. DropOnly lets files in without
    // letting rows be dragged out.
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(true);
    header()->setSortIndicatorShown(true);
    header()->setSectionsMovable(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    // The list's own context menu is built from the actions added to the widget.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The header's menu shows and hides the columns (the first one always stays).
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QHeaderView::customContextMenuRequested, this, &TFileListView::ShowColumnMenu);
}

void TFileListView::ShowColumnMenu(const QPoint& APosition)
{
    if (!model())
        return;
    QMenu menu(this);
    // Starting at 1 leaves column 0 out of the menu, so it cannot be hidden from here.
    for (int column = 1; column < model()->columnCount(); ++column) {
        QAction* action = menu.addAction(model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        action->setCheckable(true);
        action->setChecked(!isColumnHidden(column));
        connect(action, &QAction::toggled, this, [this, column](bool AShown) { setColumnHidden(column, !AShown); });
    }
    // exec blocks until the menu closes; the actions and their connections go with the menu when
    // this method returns.
    menu.exec(header()->mapToGlobal(APosition));
}

void TFileListView::SetEmptyTexts(const QString& ACaption, const QString& ADescription)
{
    FNoFilesCaption = ACaption;
    FNoFilesDesc = ADescription;
    // The repaint makes new texts show at once while the list is empty.
    viewport()->update();
}

std::vector<int> TFileListView::SelectedRows() const
{
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    // selectedRows gives one index for each fully selected row, in no guaranteed order, hence the
    // sort.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TFileListView::paintEvent(QPaintEvent* AEvent)
{
    QTreeView::paintEvent(AEvent);
    // The texts are drawn over the base painting only when there is no model or it has no rows.
    if (model() && model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    const QRect area = viewport()->rect().adjusted(20, 20, -20, -20);
    QFont captionFont = font();
    captionFont.setBold(true);
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.3);
    painter.setFont(captionFont);
    painter.setPen(palette().color(QPalette::Text));
    QRect captionRect;
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, FNoFilesCaption, &captionRect);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // The description starts 8 pixels below the rectangle the caption actually used after
    // wrapping, so a long caption pushes it down.
    painter.drawText(area.adjusted(0, captionRect.height() + 8, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     FNoFilesDesc);
}

// Every drag over the list is accepted; only drops carrying file names do anything.
void TFileListView::dragEnterEvent(QDragEnterEvent* AEvent)
{
    AEvent->acceptProposedAction();
}

void TFileListView::dragMoveEvent(QDragMoveEvent* AEvent)
{
    AEvent->acceptProposedAction();
}

void TFileListView::dropEvent(QDropEvent* AEvent)
{
    QStringList paths;
    if (AEvent->mimeData()->hasUrls()) {
        for (const QUrl& url : AEvent->mimeData()->urls()) {
            if (url.isLocalFile())
                paths << url.toLocalFile();
        }
    }
    // The drop is accepted even when it carries no local path, but PathsDropped is emitted only
    // for a non-empty list.
    AEvent->acceptProposedAction();
    if (!paths.isEmpty())
        emit PathsDropped(paths);
}

void TFileListView::keyPressEvent(QKeyEvent* AEvent)
{
    // Delete is consumed here and left to whatever handles DeletePressed; all other keys keep the
    // view's default handling.
    if (AEvent->key() == Qt::Key_Delete) {
        emit DeletePressed();
        return;
    }
    QTreeView::keyPressEvent(AEvent);
}
