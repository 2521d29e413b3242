#pragma once

#include <QComboBox>

class TACRegistryUnit;

// The policy for existing destination files (the setting ConflictingFilename: 0 overwrite, 1 skip,
// 2 append a number), shown beside the output folder so that it is seen before a run. Choosing
// an entry stores it at once; a stored value outside the three shows no entry.
class TConflictPolicyBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TConflictPolicyBox(QWidget* AParent = nullptr);

    // Shows the stored policy; the options window calls for it after it changed the setting.
    void LoadSetting(const TACRegistryUnit& AReg);

private:
    void StoreChoice(int AIndex);
};
