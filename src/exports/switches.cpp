// Exports: switch management, which hosts link against and this library does not do. After a
// refused start they fail as every export does.
#include "exports/forward.h"
#include "frame/status.h"
#include "kavu/kavu.h"

using namespace kavu;

void KAVU_BuildSwitchOnlyTopology() {}
void KAVU_FreeInterConnectElementSwitchList() {}
int KAVU_DisplaySwitchInformation() { return NothingUnlessRefused(); }
int KAVU_XML_DisplaySwitchInformation() { return NothingUnlessRefused(); }
int KAVU_QuerySwitchInfo() { return NothingUnlessRefused(); }
int KAVU_SetSwitchIPAddress() { return NothingUnlessRefused(); }
int KAVU_SwitchChangeUserPassword() { return NothingUnlessRefused(); }
int KAVU_DisplayVFCInfo() { return kavu::kFeatureUnavailable; }
