#include "store_fixture.h"

#include <sys/utsname.h>

#include "frame/files.h"
#include "frame/format.h"
#include "zdm/device.h"

namespace kavu::test {

std::string AdapterItem(int number, int port) {
  return Format("scsi-mxa%d-adapter-port=21000000000000%02x\\;", number, port);
}

std::string TargetItems(int number, int target, const std::vector<std::string>& between,
                        int device_index) {
  const std::string key = Format("scsi-mxa%d-tgt-%d-di-%d-", number, target, device_index);
  std::string items = key + Format("node=50000000000000%02x\\;", target) + key +
                      Format("port=51000000000000%02x\\;", target);
  for (const std::string& item : between) items += key + item + "\\;";
  return items + key + "control=00\\;";
}

FoPortSummaryList Targets(const std::vector<uint8_t>& targets) {
  FoPortSummaryList list{};
  for (const uint8_t target : targets) {
    list.entries[list.entry_count++] = {
        .target_id = target, .node_name = NodeName(target), .port_name = PortName(target)};
  }
  return list;
}

FoLunDataListPtr Luns(const std::vector<uint8_t>& targets) {
  auto list = NewFoLunDataList();
  for (const uint8_t target : targets) {
    FoLunDataEntry& entry = list->entries[list->entry_count++];
    entry = {.node_name = NodeName(target), .port_name = PortName(target), .target_id = target};
    entry.luns.fill(kFoLunEnabled | kFoLunPreferred);
  }
  return list;
}

std::string TableEntry(const std::string& name, int next, const std::string& value) {
  Bytes entry(std::max<int>(next, 25 + value.size()));
  ByteWriter(entry).PutText(0, 16, name);
  ByteWriter(entry).PutU32(16, next);
  ByteWriter(entry).Put(24, ByteView::OfText(value));
  return {entry.begin(), entry.end()};
}

std::string ConfigTable(const std::string& text, int room, const std::string& name) {
  return TableEntry("\a<CoNfIg\aNaMe>\a", 64, "\a<cOnFiG\avAlUe>\a") +
         TableEntry("\a<cOnFiG\aiD>\a", 64, name) + TableEntry("OPTIONS", 24 + room, text) +
         TableEntry("\a<EnD\acOnFiG>\a", 0, "");
}

std::string ModulePath(const std::string& below_scsi) {
  utsname system{};
  uname(&system);
  return Format("/lib/modules/%s/kernel/drivers/scsi/%s", system.release, below_scsi.c_str());
}

void StoreTest::Open(const std::string& failover, const std::string& second_port) {
  UseMachine(Format(R"({
    "failover": {%s},
    "targets": [{"count": 2, "wwnn": "5000000000000001", "wwpn": "5100000000000001",
                 "port_id": "010200"}],
    "cards": [{"device": "0x2281", "ports": [{"wwpn": "2100000000000000"},
                                             {"wwpn": "2100000000000001", "failover": {%s}}]}]})",
                    failover.c_str(), second_port.c_str()));
  for (const uint32_t port : {0, 1}) ASSERT_EQ(ZDOpenDevice(port, &handles_[port]), zdm::kOk);
}

void StoreTest::Store(const std::string& text, int room) {
  WriteText(ModulePath(), ConfigTable(text, room));
  WriteText(kConfFile, text);
}

std::map<std::string, std::string> StoreTest::Files() {
  std::map<std::string, std::string> files;
  for (const std::string& path : std::vector<std::string>{ModulePath(), kConfFile, kBackupFile,
                                                          kModprobeFile, kModulesFile}) {
    if (IsFileExist(path)) files[path] = ReadText(path);
  }
  return files;
}

int StoreTest::Save(uint8_t port, const FoPortSummaryList& list, FoSource to) {
  return IZDFoSetTargetData(handles_[port], port, {.port_name = AdapterName(port)}, list, to);
}

int StoreTest::Save(uint8_t port, const FoLunDataList& list, FoSource to) {
  return IZDFoSetLunData(handles_[port], port, {.port_name = AdapterName(port)}, list, to);
}

FoPortSummaryList StoreTest::ReadTargets(uint8_t port, FoSource from) {
  FoPortSummaryList list{};
  EXPECT_EQ(IZDFoGetTargetData(handles_[port], port, {.port_name = AdapterName(port)}, list, from),
            zdm::kOk);
  return list;
}

FoLunDataListPtr StoreTest::ReadLuns(uint8_t port, FoSource from) {
  auto list = NewFoLunDataList();
  EXPECT_EQ(IZDFoGetLunData(handles_[port], port, {.port_name = AdapterName(port)}, *list, from),
            zdm::kOk);
  return list;
}

}  // namespace kavu::test
