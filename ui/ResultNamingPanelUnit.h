#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class TACRegistryUnit;
struct TEncodeParams;

// The main window's choices of where results go and what they are called: keep the source
// folders' tree below the output folder, and a naming pattern over the source's tags, with a
// preview of the first file's result name.
class TResultNamingPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TResultNamingPanel(QWidget* AParent = nullptr);

    void LoadSettings(const TACRegistryUnit& ASettings);
    void SaveSettings(TACRegistryUnit& ASettings) const;
    // The tree and the pattern as they stand now.
    void ApplyTo(TEncodeParams& AJob) const;
    // What is wrong with the pattern in the user's language, empty when it can be used.
    QString PatternProblem() const;
    // The texts the panel composes itself (the pattern's tool tip), anew after a language change.
    void SetOwnTexts();
    // Shows where the first file's result goes; an empty name clears the preview.
    void ShowPreview(const QString& AFinalName);

signals:
    // The tree box or the pattern changed: the preview is out of date.
    void Changed();

private:
    QCheckBox* FKeepTreeCheckBox = nullptr;
    QLineEdit* FNamingPatternEdit = nullptr;
    QLabel* FPreviewLabel = nullptr;
};
