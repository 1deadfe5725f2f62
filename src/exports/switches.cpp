// Exports: switch management, which hosts link against and this library does not do.
#include "frame/status.h"
#include "kavu/kavu.h"

void KAVU_BuildSwitchOnlyTopology() {}
void KAVU_FreeInterConnectElementSwitchList() {}
int KAVU_DisplaySwitchInformation() { return 0; }
int KAVU_XML_DisplaySwitchInformation() { return 0; }
int KAVU_QuerySwitchInfo() { return 0; }
int KAVU_SetSwitchIPAddress() { return 0; }
int KAVU_SwitchChangeUserPassword() { return 0; }
int KAVU_DisplayVFCInfo() { return kavu::kFeatureUnavailable; }
