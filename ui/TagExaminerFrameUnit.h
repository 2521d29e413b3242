#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QTreeWidget;

// The tag examiner: every field of every tag of one file in a tree, a group per tag (see
// ExaminerGroups), with "Copy" (also Ctrl+C) for the selected row.
class TTagExaminerFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TTagExaminerFrame(QWidget* AParent = nullptr);

    void PopulateFromFile(const QString& AFilename);
    // The selected row as the clipboard gets it: a group row as its caption, a field row as its
    // frame name, content and extended text on three lines (CR LF between them).
    QString SelectedRowText() const;
    void CopyActionExecute();

    QTreeWidget* TagTree() const { return FTagTree; }
    QString Title() const;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    QLabel* FTitleLabel;
    QTreeWidget* FTagTree;
    QAction* FCopyAction;
};
