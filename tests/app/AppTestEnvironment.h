#pragma once

#include "support/PrivateHomeEnvironment.h"

#include <QString>

// Every test of the application frame runs in a home folder of its own (see
// PrivateHomeEnvironment), with the program folder in the build folder.
class AppTestEnvironment : public PrivateHomeEnvironment
{
protected:
    QString UserBase() const { return Home() + "/.local/share/Oskavel Software/Telvane Audio Converter/"; }
    QString SharedTemplates() const { return Home() + "/shared/Oskavel Software/Telvane Audio Converter/templates/"; }
};
