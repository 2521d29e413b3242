#pragma once

// TACGlobal's window and desktop members: SetFormDimensions, StoreFormDimensions, ExecuteDocument
// and ExploreFolder. Their declarations stay in the application object; this unit defines them,
// so only code that links the windows' library may call them.
#include "util/ACGlobalUnit.h"
