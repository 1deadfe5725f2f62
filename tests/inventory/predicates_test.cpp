/*
 * Pins the exact answers of the functions that classify chips, boards and version texts. The chip
 * and board tests build records by hand with Board or a default DeviceRecord, and the version and
 * text tests pass plain values, so no discovery runs here. The tables compare whole sets or values
 * at the edge of a rule, so a family that gains or loses one id fails.
 */
#include <set>

#include "inventory/board_type.h"
#include "inventory/inventory_fixture.h"
#include "inventory/qos.h"
#include "inventory/targets.h"
#include "inventory/versions.h"

namespace kavu::test {
namespace {

using Ids = std::set<int>;

// Collects the ids from 0x2000 to 0x8FFF that a predicate accepts. One record is reused and only
// its device id changes, so a predicate that also looks at subsystem ids is seen here with their
// defaults alone.
template <typename Predicate>
Ids DeviceIdsOf(Predicate matches) {
  Ids ids;
  DeviceRecord port;
  for (int id = 0x2000; id < 0x9000; ++id) {
    port.DeviceChipProperty.device_id = id;
    if (matches(port)) ids.insert(id);
  }
  return ids;
}

TEST(ChipType, FamiliesWithSimilarNamesAreDifferentSets) {
  const Ids k64Gb = {0x2081, 0x2089, 0x2181, 0x2189, 0x2281, 0x2289, 0x2381, 0x2389, 0x2881};
  // The wider family is the 64 Gb set plus 0x2981 and 0x2989. Code that swaps one predicate for
  // the other changes the answer for just those two ids.
  Ids zolt = k64Gb;
  zolt.insert({0x2981, 0x2989});
  const std::pair<bool (*)(const DeviceRecord&), Ids> families[] = {
      {CoreGetKTR64GbType, k64Gb},
      {CoreIsZolt, zolt},
      {CoreIsKesra, {0x2031, 0x2831, 0x8031, 0x8831}},
      {isKesraHBA, {0x8030, 0x8031, 0x8032, 0x8033, 0x8831, 0x2031, 0x2831}},
      {isKesraCNA, {0x8030, 0x8031, 0x8032, 0x8033, 0x8831}},
      {CoreIsR7N, {0x8021}},
      {isR7NHBA, {0x8020, 0x8021, 0x8022, 0x8023}},
      {CoreGetCNAType, {0x8432, 0x8001, 0x8021, 0x8031, 0x8831, 0x8044}},
      {isFCoECNA, {0x8000, 0x8001, 0x8021, 0x8031, 0x8041, 0x8044}},
      {CoreGetKTR8GbType, {0x2532, 0x2533}},
      {CoreGetKTR32GbType, {0x2261, 0x2071}},
      {CoreIsBrantle, {0x2061, 0x2261, 0x2A61, 0x2B61}},
      {isFenno32GHBA, {0x2071, 0x2171, 0x2271, 0x2371, 0x2871, 0x2971}},
      {isPCIExpressHBA,
       {0x2031, 0x2061, 0x2071, 0x2081, 0x2089, 0x2171, 0x2181, 0x2189, 0x2261, 0x2271, 0x2281,
        0x2289, 0x2371, 0x2381, 0x2389, 0x2431, 0x2432, 0x2532, 0x2533, 0x2871, 0x2881, 0x2971,
        0x2981, 0x2989, 0x2A61, 0x2B61, 0x5432, 0x8001, 0x8021, 0x8031, 0x8041, 0x8044, 0x8432}},
  };
  for (const auto& [predicate, ids] : families) EXPECT_EQ(DeviceIdsOf(predicate), ids);
  // 0x2432 is not in the set above; it counts as a CNA here through its subsystem vendor, which
  // the sweep over ids does not vary.
  EXPECT_TRUE(CoreGetCNAType(Board(0x2432, 0x1137)));
}

TEST(ChipType, NumbersOfEachClassification) {
  const struct {
    uint16_t id;
    // "No match" differs by function: of_2gb uses -1, and its 0 is the answer for 0x2200, while
    // of_4gb and of_80xx use 0. An id that no family knows, 0x1234, still gets type 12 and
    // generation 4.
    int type, generation, of_2gb, of_4gb, of_80xx;
  } chips[] = {
      {0x2100, 0, 0, -1, 0, 0},   {0x2200, 1, 0, 0, 0, 0},    {0x2310, 3, 0, 1, 0, 0},
      {0x2322, 5, 0, 3, 0, 0},    {0x6312, 6, 0, 2, 0, 0},    {0x6322, 7, 0, 4, 0, 0},
      {0x5432, 9, 2, -1, 4, 0},   {0x2422, 10, 1, -1, 1, 0},  {0x1234, 12, 4, -1, 0, 0},
      {0x8432, 13, 3, -1, 5, 0},  {0x8000, 14, 0, -1, 0, 1},  {0x8831, 21, 7, -1, 0, 8},
      {0x8033, 23, 0, -1, 0, 10}, {0x2831, 24, 8, -1, 0, 0},  {0x2B61, 25, 9, -1, 0, 0},
      {0x8041, 26, 10, -1, 0, 0}, {0x2989, 27, 11, -1, 0, 0},
  };
  for (const auto& chip : chips) {
    // A failure prints the id in decimal, so 0x2200 appears as 8704.
    SCOPED_TRACE(chip.id);
    const DeviceRecord port = Board(chip.id);
    EXPECT_EQ(CoreGetKTRType(port), chip.type);
    EXPECT_EQ(Get4GbAnd8GbKTRType(port), chip.generation);
    EXPECT_EQ(FindWhichKTR2GType(port), chip.of_2gb);
    EXPECT_EQ(GetSpecificKTR4GbType(port), chip.of_4gb);
    EXPECT_EQ(CoreGetKTR80xxType(port), chip.of_80xx);
  }
  // This board with a 0x2532 chip gets 1, the same generation as the 0x2422 in the table.
  EXPECT_EQ(Get4GbAnd8GbKTRType(Board(0x2532, 0xABCD, 0x0165)), 1);
  EXPECT_EQ(GetKTRModelName(0x2A61), "KTR2a61 PCI Express Adapter");
  EXPECT_TRUE(is1MBOptionROMUpdateSupport("2322s-blade"));
  EXPECT_FALSE(is1MBOptionROMUpdateSupport("2312"));
}

TEST(BoardType, EachPredicateAnswersForItself) {
  const DeviceRecord blade = Board(0x2432, 0x1077, 0x0139);
  // The predicates overlap: this one board satisfies all three, so a caller that tests them in
  // turn depends on its order.
  EXPECT_TRUE(isOrvyBladdIzuvizHBA(blade) && isMXQ4GAdapter(blade) && isMezzHBA(blade));
  EXPECT_EQ(hasSingleBIOSChip(blade), 3);
  // The same two subsystem numbers with vendor and device swapped must not match.
  EXPECT_FALSE(isMezzHBA(Board(0x2432, 0x0139, 0x1077)));
  EXPECT_EQ(isVTK8GMezzHBA(Board(0x2532, 0x1014, 0x03AF)), 6);
  EXPECT_EQ(isVTK8GMezzHBA(Board(0x2532, 0x1014, 0x0175)), 0);
  // The subsystem ids are equal in these two lines; only the chip makes the answer 1 or 2. Callers
  // that need just yes or no can test for nonzero.
  EXPECT_EQ(isFennoHBA(Board(0x2971, 0x1077, 0x0296)), 1);
  EXPECT_EQ(isFennoHBA(Board(0x2871, 0x1077, 0x0296)), 2);
  EXPECT_EQ(isBrantleHBA(Board(0x2261, 0x19E5, 0xDF23)), 1);
  EXPECT_EQ(isBrantleHBA(Board(0x2B61, 0x1077, 0x0001)), 0);
}

TEST(BoardType, ThePlvSuffixIsAddedOnceAndAlwaysFits) {
  const DeviceRecord plv = Board(0x2532, 0x1077, 0x0170);
  EXPECT_EQ(WithPlvSuffix(plv, "MXE2560"), "MXE2560-S");
  EXPECT_EQ(WithPlvSuffix(plv, "MXE2560-S"), "MXE2560-S");
  // The result holds at most 31 characters, and the suffix has priority over the name: 31 letters
  // are cut to 29 to make room for "-S". A board without the suffix keeps 31 of its 32.
  EXPECT_EQ(WithPlvSuffix(plv, std::string(31, 'M')), std::string(29, 'M') + "-S");
  EXPECT_EQ(WithPlvSuffix(Board(0x2532), std::string(32, 'M')), std::string(31, 'M'));
}

TEST(Versions, EachRuleAtItsBoundaries) {
  using Texts = std::vector<std::string_view>;
  const struct {
    bool (*passes)(std::string_view);
    Texts yes, no;
  } rules[] = {
      {isFirmwareWithFECSupport, {"8", "9.00.00"}, {"7.99", "", "x"}},
      {isFirmwareWithBBCRSupport, {"9", "8.04", "8.03.01"}, {"8.03.00", "8.03", "7.09.09"}},
      {isFirmwareWithDPortSupport, {"8.05.00", "9"}, {"8.04.99", "8"}},
      {isFirmwareWithTemperatureReadSupport, {"6.06.00", "6.07", "7"}, {"6.06", "6", "6.05.09"}},
      {isFCoELinkStatsSupport, {"5.02", "5.03.00", "6"}, {"5", "5.01.09", "5.03.-1"}},
      {isFirmwareWithEdcUpdateSupport, {"5", "1.5", "4.4.5", "4.4.4.9"}, {"4.4.4.8", "4.4.3.9"}},
      {isLoopbackEnabledLinuxFCoEDriver,
       {"8", "8.03", "8.03.00.06.05.04-k", "8.09.01"},
       {"", "8.02", "8.03.00.06.05.03", "8.09.00.05"}},
      {isSLESDrvWithStatsSupport, {"8.05.00", "1.1.1.1.1.3"}, {"9.04.01.10.10.02.99"}},
      {isRHELDrvWithStatsSupport, {"8.03.01.04.06"}, {"9.04.01.11.05.03"}},
      {isImprovedInboxPhase2DriverVersion,
       {"8.02.03.00", "8.02.03.00.05", "8.02.03.00.05.05-k", "8.02.03.00.05.01.05"},
       {"8.02.03", "8.02.02.09", "8.02.03.00.05.04", "8.02.03.00.05.08.04"}},
      {isLinuxDriverWithSupportedSpeed,
       {"10.02", "8.01.00.01", "8.01.07.00.48"},
       {"8.01.07.00.47", "8.01.06.00.48"}},
      {isLinuxDriverWithDPortSupport,
       {"8.01.08", "8.01.07.00.08.00"},
       {"8.01.07.00.08", "8.01.06.1"}},
      {isEsxDriverWithSupportedSpeed, {"4.0"}, {"3.9.99"}},
      {isFlashFixedLinuxVersion, {"6.3"}, {"5.3", "6.2", "7"}},
      {isVMwareSpecificInboxDriver, {"7.08.0033.1-vm"}, {"7.08.0033.1", "7.08.33.1-vm", "7.08-vm"}},
      {isLinuxZdmApiWithEdcUpdateSupport,
       {"V4.00", "V4.00 build26", "V4.00 build25-1", "V6.04 build3"},
       {"", "V3.99", "V4.00 build25", "V4.00 build25-0", "V4.00 b26"}},
      {isLinux24Kernel, {"2.4.21-47.EL"}, {"5.4.0", "6.4.12", "2.6.4", "2.40"}},
      {isMaxBiDiSupportedKernel, {"2.6.32-754.el6.x86_64", "2.7", "3"}, {"2.6.18", "2.6"}},
      {isWindowsServerFECImplDriverVersion, {"", "9.1", "9.1.11.27"}, {"9.1.11.25", "9.2"}},
      {isWindowsLegacyDriver, {"9.1.4.15", "9.1.4"}, {"9.1.4.1", "9.1"}},
      {isWindowsServer2k8InboxDriver, {"9.1.4.50", "9.1"}, {"9.1.4.5", "9.1.4.70"}},
      {[](std::string_view text) {
         return isWindowsFCoEDriverWithResetDisableSupport(text, false);
       },
       {"9", "9.1.9.39", "9.1.9.46"},
       {"9.1", "9.1.9.45"}},
  };
  for (const auto& rule : rules) {
    // A function pointer prints no name, so the last passing text identifies the rule in a
    // failure. The `yes` list must therefore not be empty.
    SCOPED_TRACE(rule.yes.back());
    for (const auto text : rule.yes) EXPECT_TRUE(rule.passes(text)) << text;
    for (const auto text : rule.no) EXPECT_FALSE(rule.passes(text)) << text;
  }
}

TEST(Versions, AVersionOfZerosIsAbsent) {
  std::string version = "3.62";
  // The argument is taken by reference and can be rewritten. For "3.62" the number is 65, which
  // equals 3 + 62, and the text stays; for "0.00" the number is 0 and the text becomes "N/A".
  EXPECT_EQ(getVersion(version), 65);
  EXPECT_EQ(version, "3.62");
  version = "0.00";
  EXPECT_EQ(getVersion(version), 0);
  EXPECT_EQ(version, "N/A");
}

TEST(Texts, OfDeviceTypesAndQoS) {
  EXPECT_STREQ(GetSCSIPeripheralType(10), "**Unknown**");
  // 0x100 has a low byte of 0 and reads as type 0.
  EXPECT_STREQ(GetSCSIPeripheralType(0x100), "Direct Access");
  EXPECT_EQ(GetDeviceTypeStr(TargetRecord{}), "Device ");
  EXPECT_EQ(GetAdapterQoSValue(0, 0, 7, 8), "[High]");
  EXPECT_EQ(GetAdapterQoSValue(1, 1, 25, 8), "[25%]");
  // The share is taken of 8.5 Gbps for a port speed of 8: 50 percent is 4.25 Gbps. Five percent is
  // 0.425 Gbps, shown times 1024 as 435.20 Mbps because it is below one; zero stays in Gbps.
  EXPECT_EQ(GetAdapterQoSValue(1, 2, 50, 8), "[4.25 Gbps]");
  EXPECT_EQ(GetAdapterQoSValue(1, 2, 5, 8), "[435.20 Mbps]");
  EXPECT_EQ(GetAdapterQoSValue(1, 2, 0, 8), "[0.00 Gbps]");
}

}  // namespace
}  // namespace kavu::test
