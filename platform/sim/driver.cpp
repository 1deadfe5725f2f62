#include "sim/driver.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

#include "zdm/failover.h"

zdm::ApiInstance api_priv_data[zdm::kApiInstances];

namespace sim {
namespace {

constexpr uint32_t kFirstDescriptor = 100;
constexpr size_t kEntryHeaderSize = 24;
constexpr size_t kOptionsRoom = 300'000;

// The switches of the description, and their flags in the instance table.
constexpr struct {
  const char* key;
  bool fallback;
  uint32_t flag;
} kInstanceFlags[] = {
    {"new_ioctl", true, zdm::kInstanceNewIoctl},
    {"unavailable", false, zdm::kInstanceNoFailover},
    {"large_luns", true, zdm::kInstanceLargeLuns},
    {"sparse_masks", false, zdm::kInstanceSparseMasks},
};

// The real /etc is never written, even by a root who runs the simulator bare.
bool IsInSandbox() {
  std::ifstream mounts("/proc/self/mounts");
  for (std::string line; std::getline(mounts, line);) {
    if (line.find(" /etc overlay ") != line.npos) return true;
  }
  return false;
}

void AppendEntry(Bytes& image, std::string_view name, size_t next, std::string_view value) {
  const size_t start = image.size();
  image.resize(start + std::max(next, kEntryHeaderSize + value.size() + 1));
  Put(image, start, BytesOf(name));
  PutLittle(image, start + 16, 4, next);
  Put(image, start + kEntryHeaderSize, BytesOf(value));
}

Bytes ConfigurationModule(const std::string& module, size_t room) {
  Bytes image;
  Append(image, BytesOf(Padded("\177ELF", 256, '\0')));
  AppendEntry(image, "\a<CoNfIg\aNaMe>\a", 64, "\a<cOnFiG\avAlUe>\a");
  AppendEntry(image, "\a<cOnFiG\aiD>\a", 64, module + "_conf");
  AppendEntry(image, "OPTIONS", kEntryHeaderSize + room, "");
  AppendEntry(image, "\a<EnD\acOnFiG>\a", 0, "");
  return image;
}

std::string ConfigurationModulePath(const std::string& module) {
  utsname system{};
  uname(&system);
  const char* name = module.c_str();
  return Format("/lib/modules/%s/kernel/drivers/scsi/", system.release) +
         (module == "mxa2xxx" ? Format("%s/%s_conf.ko", name, name) : Format("%s_conf.o", name));
}

void Install(const std::string& path, ByteSpan content) {
  if (access(path.c_str(), F_OK) != 0) Store().Save(path, content);
}

}  // namespace

std::string DriverModule(const Port& port) {
  return port.spec["failover"]["module"].Text("mxa2xxx");
}

void PublishInstances(const Machine& machine) {
  std::fill(std::begin(api_priv_data), std::end(api_priv_data), zdm::ApiInstance{});
  for (const Port& port : machine.ports) {
    if (port.instance >= zdm::kApiInstances) break;
    const Value failover = port.spec["failover"];
    zdm::ApiInstance& entry = api_priv_data[port.instance];
    entry.in_use = 1;
    DriverModule(port).copy(entry.module_name, sizeof entry.module_name);
    entry.descriptor = kFirstDescriptor + port.instance;
    entry.host_number = failover["host"].Number(port.instance);
    entry.failover_flags = failover["flags"].Number();
    entry.port_name = port.port_name;
  }
  // The first entry carries the library-wide switches even when it describes no port.
  for (uint32_t instance = 0; instance < zdm::kApiInstances; ++instance) {
    const Port* port = machine.FindPort(instance);
    if (!port && instance > 0) continue;
    const Value failover = (port ? port->spec : machine.spec)["failover"];
    for (const auto& [key, fallback, flag] : kInstanceFlags) {
      if (failover[key].Flag(fallback)) api_priv_data[instance].flags |= flag;
    }
  }
}

void InstallDriverFiles(const Machine& machine) {
  if (machine.ports.empty() || machine.state.Number("driver_installed") || !IsInSandbox()) return;
  const Value failover = machine.spec["failover"];
  if (const std::string path = failover["options_file"].Text("/etc/modprobe.conf"); !path.empty()) {
    Install(path, BytesOf("alias scsi_hostadapter " + DriverModule(machine.ports.front()) + "\n"));
  }
  if (const size_t room = failover["options_room"].Number(kOptionsRoom)) {
    for (const Card& card : machine.cards) {
      if (card.ports.empty()) continue;
      const std::string module = DriverModule(*card.ports.front());
      Install(ConfigurationModulePath(module), ConfigurationModule(module, room));
    }
  }
  machine.state.SaveNumber("driver_installed", 1);
}

}  // namespace sim
