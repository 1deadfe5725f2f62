// Exports: the aliases of adapters and ports.
#include "info/aliases.h"

#include "exports/forward.h"
#include "frame/status.h"

using namespace kavu;

namespace {

AliasKind KindFromHost(int kind) { return kind == 0 ? AliasKind::kAdapter : AliasKind::kPort; }

}  // namespace

int KAVU_GetAdapterAlias(const AdapterEntry* entry, char* alias, int kind) {
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  if (!port) {
    // After a refused start no alias file was read: 1 and an empty alias, as when none opens.
    if (RefusedStart()) CopyToHost("", alias, 1);
    return NothingUnlessRefused();
  }
  if (!alias) return 0;
  std::string stored;
  const int length = GetAdapterAlias(*port, stored, KindFromHost(kind));
  // Some hosts pass the size of their buffer as the kind.
  if (!stored.empty()) CopyToHost(stored, alias, kind > 1 ? kind : kMaxStoredAliasLength + 1);
  return length;
}

int KAVU_SetAdapterAlias(const AdapterEntry* entry, const char* alias, int kind) {
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  return port ? SetAdapterAlias(*port, TextFromHost(alias), KindFromHost(kind)) : kAdapterNotFound;
}

int KAVU_UpdateAdapterAlias(const AdapterEntry* entry, const char* alias, int kind) {
  return ForPort(entry, UpdateAdapterAlias, TextFromHost(alias), KindFromHost(kind));
}

int KAVU_DisplayAdapterAlias(const AdapterEntry* entry, int kind) {
  return ForPort(entry, DisplayAdapterAlias, KindFromHost(kind));
}
