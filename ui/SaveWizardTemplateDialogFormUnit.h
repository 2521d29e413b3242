#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// A list of template files to pick one from. This program uses it in one mode only: the
// language chooser, which lists the language files of the Languages folder by language name.
class TSaveWizardTemplateDialogForm : public QDialog
{
    Q_OBJECT

public:
    enum TTemplateType { ttTranslation };

    TSaveWizardTemplateDialogForm(TTemplateType AType, const QString& ARootFolder, QWidget* AParent = nullptr);

    // Shows the chooser with AFilename preselected; on OK AFilename is the chosen file (with the
    // extension ".xml"; empty when no row was selected). Returns the dialog's result code.
    static int LoadWizardTemplate(TTemplateType AType, QString& AFilename, const QString& ARootFolder,
                                  QString& ADescription, QWidget* AParent = nullptr);

    // The rows: the caption shown and the file each stands for.
    int RowCount() const;
    QString RowCaption(int ARow) const;
    QString RowFilename(int ARow) const;
    int SelectedRow() const;
    void SelectRow(int ARow);
    // The file the selected row stands for, with its extension set to ".xml".
    QString SelectedFilename() const;

private:
    void FillTranslations(const QString& AFolder);
    void Preselect(const QString& AFilename);
    void UpdateOKButton();

    QLabel* FToolLabel;
    QLabel* FHeaderLabel;
    QTreeWidget* FTemplateList;
    QLineEdit* FDescriptionEdit;
    QPushButton* FDeleteButton;
    QPushButton* FOKButton;
};
