#include "ui/ConflictPolicyBoxUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACRegistryUnit.h"

TConflictPolicyBox::TConflictPolicyBox(QWidget* AParent)
    : QComboBox(AParent)
{
    // The entries stand in the order of the stored values.
    addItems({"Overwrite file", "Skip conversion", "Append number to file name"});
    // Only the user's choice is stored: a translation refilling the entries changes nothing.
    connect(this, &QComboBox::activated, this, &TConflictPolicyBox::StoreChoice);
}

void TConflictPolicyBox::LoadSetting(const TACRegistryUnit& AReg)
{
    const int policy = AReg.GetInteger("ConflictingFilename", 1);
    setCurrentIndex(policy >= 0 && policy < count() ? policy : -1);
}

void TConflictPolicyBox::StoreChoice(int AIndex)
{
    if (ACGlobal() && AIndex >= 0)
        ACGlobal()->Reg()->SetInteger("ConflictingFilename", AIndex);
}
