#pragma once

#include <QStringList>
#include <QTreeView>

// The file list's view: rows alternate in colour, the empty list shows a caption and a
// description, and files or folders dropped from a file manager are handed on as paths.
class TFileListView : public QTreeView
{
    Q_OBJECT

public:
    explicit TFileListView(QWidget* AParent = nullptr);

    void SetEmptyTexts(const QString& ACaption, const QString& ADescription);
    // The selected rows, in ascending order.
    std::vector<int> SelectedRows() const;

signals:
    void PathsDropped(const QStringList& APaths);
    void DeletePressed();

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private slots:
    void ShowColumnMenu(const QPoint& APosition);

private:
    QString FNoFilesCaption;
    QString FNoFilesDesc;
};
