// The simulated targets.
#include "zdm/targets.h"

#include <gmock/gmock.h>

#include <set>

#include "support/box.h"
#include "support/device.h"
#include "zdm/scsi.h"
#include "zdm/status.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;

struct Answer {
  zdm::Status status;
  Bytes data;
  // Zeroed at the start, so a command that stores no sense gives the codes 0, 0, 0. 18 bytes is
  // the usual length of fixed-format sense.
  Bytes sense = Bytes(18);

  // In the fixed format byte 2 holds the sense key, 12 and 13 the additional code and its
  // qualifier.
  Bytes SenseCodes() const { return {sense[2], sense[12], sense[13]}; }
};

// The target is a position in the list that port 0 discovers; its port name is looked up first, as
// commands are addressed by name.
Answer Send(uint32_t target, uint16_t lun, const Bytes& cdb, size_t size = 0) {
  const zdm::Handle handle = OpenPort(0);
  zdm::TargetProperty property{};
  EXPECT_EQ(ZDGetDiscTargetProperty(handle, 0, target, 0, &property), zdm::kOk);
  const zdm::PortAddress address{.id = property.port_name, .lun = lun};
  Answer answer{.data = Bytes(size)};
  answer.status =
      ZDSendScsiPassThruFC(handle, &address, cdb.data(), cdb.size(), nullptr, 0, answer.data.data(),
                           size, answer.sense.data(), answer.sense.size());
  return answer;
}

TEST(SimTargets, ReportLunsGivesTheWholeLengthAndWhatFits) {
  UseMachine(
      R"({"base": "lab", "targets": {"0": {"luns": [{"id": 5, "flat": true}, {"id": 300}]}}})");
  const Answer whole = Send(0, 0, {0xA0}, 24);
  EXPECT_EQ(whole.status, zdm::kOk);
  // Two entries of 8 bytes give the length 16 after a header of 8. The flat form sets 0x40 in the
  // first byte: 5 is 40 05, and 300, or 0x12C, is 41 2C.
  EXPECT_EQ(whole.data, (Bytes{0, 0, 0, 16, 0,    0,    0, 0, 0x40, 5, 0, 0,
                               0, 0, 0, 0,  0x41, 0x2C, 0, 0, 0,    0, 0, 0}));
  EXPECT_EQ(Send(0, 0, {0xA0}, 16).status, zdm::kPartialData);
}

TEST(SimTargets, OnlyTheLongCapacityCommandDescribesALargeLun) {
  EXPECT_THAT(Send(0, 0, {0x25}, 8).data, ElementsAre(0x01, 0x3F, 0xFF, 0xFF, 0, 0, 2, 0));
  // The last block of LUN 5 is 0x1FFFFFFFF, which 32 bits cannot hold, so the short command
  // answers all ones.
  EXPECT_THAT(Send(0, 5, {0x25}, 4).data, ElementsAre(0xFF, 0xFF, 0xFF, 0xFF));
  EXPECT_THAT(Send(0, 5, {0x9E, 0x10}, 12).data,
              ElementsAre(0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 2, 0));
}

TEST(SimTargets, InquiryIdentifiesTheLun) {
  const Bytes tape = Send(2, 0, {0x12}, 36).data;
  EXPECT_EQ(tape[0], 1);
  EXPECT_EQ(ByteView(tape).Chars().substr(8), "TESSEL  Ribbon 8        H4K2");
  // LUN 2 does not exist; inquiry still answers, with 0x7F in place of a device type.
  EXPECT_THAT(Send(0, 2, {0x12}, 1).data, ElementsAre(0x7F));
  // The "\n" is the length byte: 10 characters of serial number follow.
  EXPECT_EQ(ByteView(Send(1, 0, {0x12, 1, 0x80}, 14).data).Chars().substr(3), "\nHLD4200002");
  const Bytes name = Send(0, 0, {0x12, 1, 0x83}, 24).data;
  EXPECT_EQ(name[7], 16);
  EXPECT_NE(name, Send(0, 1, {0x12, 1, 0x83}, 24).data);
}

TEST(SimTargets, SenseComesFromTheModelTheDescriptionOrAFault) {
  UseMachine(R"({"base": "lab", "targets": {"1": {"ready_sense": "02 04 0b", "page_83": false}}})");
  EXPECT_THAT(Send(0, 9, {0}).SenseCodes(), ElementsAre(5, 0x25, 0));
  EXPECT_THAT(Send(0, 0, {0xEE}).SenseCodes(), ElementsAre(5, 0x20, 0));
  // Position 2 on the port is the target described under "1"; the two numberings differ.
  EXPECT_THAT(Send(2, 0, {0}).SenseCodes(), ElementsAre(2, 4, 0x0B));
  EXPECT_THAT(Send(2, 0, {0x12, 1, 0x83}).SenseCodes(), ElementsAre(5, 0x24, 0));
  InjectFault("ZDSendScsi* opcode=0 lun=1 wwpn=50:06:01:68:B0:00:00:01 times=1 sense:06/29/00");
  // Another target does not match the wwpn, so the single use of the fault is left for the next
  // call.
  EXPECT_EQ(Send(1, 1, {0}).status, zdm::kOk);
  EXPECT_THAT(Send(0, 1, {0}).SenseCodes(), ElementsAre(6, 0x29, 0));
  EXPECT_EQ(Send(0, 1, {0}).status, zdm::kOk);
}

TEST(SimTargets, EveryPathHasADeviceNameOfItsOwn) {
  std::set<std::string> names;
  for (const uint32_t instance : {0, 1}) {
    for (const auto& [target, lun] : {std::pair{0, 0}, {0, 5}, {1, 0}, {2, 0}, {3, 1}}) {
      char name[zdm::kOsDeviceNameSize];
      ASSERT_EQ(mxa_get_os_device_name_by_handle(OpenPort(instance), target, lun, name), zdm::kOk);
      names.insert(name);
    }
  }
  // Two ports by five LUNs; a name given twice would leave fewer than 10 in the set.
  EXPECT_EQ(names.size(), 10U);
  EXPECT_THAT(names, testing::IsSupersetOf({"/dev/sdb", "/dev/st6", "/dev/nvme3n1"}));
}

}  // namespace
}  // namespace kavu::test
