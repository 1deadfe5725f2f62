// The sweep's judge, held to untruthful ends planted on purpose: each must be refused, and a sweep
// whose runs are made untruthful must fail.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/boot.h"
#include "support/box.h"
#include "support/device.h"
#include "support/run.h"
#include "support/sweep.h"
#include "tables/board/bbcr.h"
#include "tables/layouts.h"
#include "tables/link_fields.h"
#include "zdm/congestion_control.h"
#include "zdm/regions.h"
#include "zdm/status.h"
#include "zdm/types.h"

namespace kavu::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

std::string Document(const std::string& status, const std::string& error,
                     const std::string& reboot = "0") {
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Corvane>\n"
         "    <AppName>Ambrolux KAVU</AppName>\n    <Status> " +
         status + " </Status>\n    <ErrorMsg>" + error + "</ErrorMsg>\n    <Reboot> " + reboot +
         " </Reboot>\n</Corvane>\n";
}

struct EndCase {
  const char* name;
  int result;
  std::string out;
  const char* refusal;  // a part of the judge's reason, or "" for a truthful end
  int exit_status = 0;
};

const EndCase kEnds[] = {
    {"Success", 0, "HBA Parameters update complete. Changes have been saved to HBA 0.\n", ""},
    {"PlainFailure", 82, "Unable to update HBA Parameters of this HBA 0!\n", ""},
    {"SilentFailure", 36, "", "fails in silence"},
    // The library's -1 is a failure like any other; a killed host leaves no result and says
    // nothing.
    {"SilentMinusOne", -1, "", "fails in silence", 255},
    {"KilledHost", -1, "", "", 137},
    {"XmlMinusOneWithoutErrorMessage", -1,
     "<?xml version=\"1.0\"?>\n<Corvane>\n<Status> 1 </Status>\n</Corvane>\n", "no error message",
     255},
    {"FailureAfterAStepsSuccess", 514, "Validating Flash Image File... Success\n",
     "a step's success"},
    {"DeviceStatusAsResult", 0x20000070, "Failed\n", "device's status"},
    {"XmlSuccess", 0, Document("0", ""), ""},
    {"XmlFailure", 82, Document("82", "Unable to update HBA Parameters of this HBA 0!"), ""},
    {"XmlStatusZeroBesideAnError", 82, Document("0", "Unable to update HBA Parameters!"),
     "Status 0 beside the error"},
    {"XmlEmptyErrorMessage", 514, Document("514", ""), "no error message"},
    {"XmlRebootZeroAfterYouMustReboot", 201,
     Document("0", "You must reboot the system for the new firmware to take effect."),
     "says to reboot with Reboot 0"},
    {"XmlRebootNeededWithAFailingStatus", 201,
     Document("201", "You must reboot the system for the new firmware to take effect.", "1"),
     "with Status 201"},
    {"XmlRebootOne", 201, Document("0", "", "1"), ""},
    {"XmlRebootZeroAfterAReboot", 201,
     "You must reboot the system for the new firmware to take effect.\n" + Document("0", ""),
     "says to reboot with Reboot 0"},
    {"XmlSuccessWithAStatusField", 0,
     "<?xml version=\"1.0\"?>\n<Corvane>\n<HBA><Status>Normal</Status></HBA>\n"
     "<Status> 0 </Status>\n</Corvane>\n",
     ""},
    {"XmlSuccessWithAFailingBlock", 0,
     "<?xml version=\"1.0\"?>\n<Corvane>\n<Status> 0 </Status>\n<Status> 90 </Status>\n"
     "<ErrorMsg>No compatible HBA(s) found in current system !</ErrorMsg>\n</Corvane>\n",
     "succeeds with Status 90"},
};

class JudgedEnd : public testing::TestWithParam<EndCase> {};

INSTANTIATE_TEST_SUITE_P(Ends, JudgedEnd, testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(JudgedEnd, IsRefusedWhenUntruthful) {
  const EndCase& end = GetParam();
  const Outcome run = {.result = end.result, .exit_status = end.exit_status, .out = end.out};
  const std::string reason = UntruthfulEnd(run) + UnsaidEnd(run);
  if (*end.refusal == '\0') {
    EXPECT_THAT(reason, IsEmpty());
  } else {
    EXPECT_THAT(reason, HasSubstr(end.refusal));
  }
}

// What held before, what a clean run left, and the states that a faulty run may leave.
// The versions are the running set's: a new set carries the new versions.
const InForce kOld = {
    {"port 0 image set", "primary"}, {"port 0 NVRAM", "08"}, {"port 0 versions", "MPI 3.3.5"}};
const InForce kNew = {
    {"port 0 image set", "secondary"}, {"port 0 NVRAM", "10"}, {"port 0 versions", "MPI 1.3.20"}};
const InForce kNewSet = {
    {"port 0 image set", "secondary"}, {"port 0 NVRAM", "08"}, {"port 0 versions", "MPI 1.3.20"}};
const InForce kNewValue = {
    {"port 0 image set", "primary"}, {"port 0 NVRAM", "10"}, {"port 0 versions", "MPI 3.3.5"}};
const InForce kDamaged = {
    {"port 0 image set", "primary"}, {"port 0 NVRAM", "09"}, {"port 0 versions", "MPI 3.3.5"}};
// The old set runs, but a region written in place already holds the new.
const InForce kNewInPlace = {
    {"port 0 image set", "primary"}, {"port 0 NVRAM", "08"}, {"port 0 versions", "MPI 1.3.20"}};
// The new set runs with versions that neither run left.
const InForce kNewSetOtherVersions = {
    {"port 0 image set", "secondary"}, {"port 0 NVRAM", "08"}, {"port 0 versions", "MPI 2.0.1"}};

struct InForceCase {
  const char* name;
  int result;
  const char* words;
  const InForce& after;
  const char* refusal;
};

const InForceCase kInForce[] = {
    {"SuccessWithTheNew", 0, "Flash update complete. Changes have been saved to adapter.", kNew,
     ""},
    {"SuccessWithTheOld", 0, "Flash update complete. Changes have been saved to adapter.", kOld,
     "succeeds, but"},
    {"RebootNeededWithTheOld", 201, "You must reboot the system.", kOld, "succeeds, but"},
    {"FailureWithTheOld", 82, "Unable to update HBA Parameters of this HBA 0!", kOld, ""},
    {"FailureWithThePreviousRestored", 82,
     "Unable to update HBA Parameters of this HBA 0!\nThe previous contents have been written "
     "back and remain in force.",
     kOld, ""},
    {"FailureWithTheOldThatClaimsTheNew", 82, "Failed.\nThe new settings are in force.", kOld,
     "old in force, but says"},
    {"FailureWithTheNewUnsaid", 82, "Unable to update HBA Parameters of this HBA 0!", kNewValue,
     "does not say so"},
    {"FailureWithTheNewSaid", 82, "Failed to switch copies.\nThe new settings are in force.",
     kNewValue, ""},
    {"FailureWithTheNewUnverified", 82,
     "HBA Parameters were written to HBA 0 (MXE2872), but could not be verified!", kNewValue, ""},
    {"FailureWithTheOldUnverified", 458,
     "Verifying Adapter FC Boot Code... Failed\nThe region was written, but could not be read "
     "back to verify it.",
     kOld, ""},
    {"FailureWithTheNewClaimedAsPrevious", 82, "The previous settings remain in force.", kNewValue,
     "does not say so"},
    {"FailureWithADamagedCopySaid", 63,
     "The previous contents could not be written back: the adapter holds a damaged copy.", kDamaged,
     ""},
    {"FailureWithADamagedCopyUnsaid", 63, "Unable to restore defaults settings", kDamaged,
     "neither the old nor the new"},
    {"FailureWithTheNewWholeSaidDamaged", 82,
     "Unable to update region 0xba! The previous contents could not be written back: the adapter "
     "holds a damaged copy.",
     kNew, "new in force, but says that the adapter holds a damaged copy"},
    {"FailureWithTheSetMovedUnsaid", 203, "Updating Adapter Secondary Image Status... Failed",
     kNewSet, "image set secondary"},
    {"FailureWithTheSetMovedNamed", 203,
     "Updating Adapter Secondary Image Status... Failed\nThe secondary image set is active.",
     kNewSet, ""},
    {"FailureWithTheNewSetSaid", 534,
     "Failed\nThe new image set is active: reboot in order for it to become effective.", kNewSet,
     ""},
    {"FailureWithTheSetMovedMisnamed", 203, "The primary image set is active.", kNewSet,
     "image set secondary"},
    // The new value holds and the set did not move: a set named is still held to the one that runs.
    {"FailureWithTheNewAndTheSetMisnamed", 82,
     "Failed to switch copies.\nThe new settings are in force. The secondary image set is active.",
     kNewValue, "names the secondary as in force, but the facts show port 0 image set primary"},
    {"FailureWithTheNewSetAndOtherVersions", 526,
     "Failed\nThe new image set is active: reboot in order for it to become effective.",
     kNewSetOtherVersions, "port 0 versions"},
    {"FailureWithPartOfTheNewSaid", 458,
     "Error 458! The primary image set is active and holds only part of the new image: run the "
     "update again before the adapter resets.",
     kNewInPlace, ""},
    {"FailureWithARegionInPlaceUnsaid", 511, "Updating Adapter MPI FW version 1.03.20 ... Failed",
     kNewInPlace, "port 0 versions"},
};

class JudgedInForce : public testing::TestWithParam<InForceCase> {};

INSTANTIATE_TEST_SUITE_P(States, JudgedInForce, testing::ValuesIn(kInForce),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(JudgedInForce, HoldsTheWordsToWhatIsInForce) {
  const InForceCase& judged = GetParam();
  const std::string reason = UntrueInForce(
      {.result = judged.result, .out = std::string(judged.words) + "\n"}, kOld, kNew, judged.after);
  if (*judged.refusal == '\0') {
    EXPECT_THAT(reason, IsEmpty());
  } else {
    EXPECT_THAT(reason, HasSubstr(judged.refusal));
  }
}

// A failed switch that moved the copy in use, with the values put back: the words must name the
// copy that now runs, as "The secondary copy of NVRAM/VPD is in force." does.
TEST(JudgedInForce, HoldsAMovedCopyToTheWordsThatNameIt) {
  const InForce before = {{"port 0 image set", "primary"},
                          {"port 0 NVRAM", "08"},
                          {"port 0 VPD and NVRAM copy", "primary"}};
  const InForce clean = {{"port 0 image set", "primary"},
                         {"port 0 NVRAM", "10"},
                         {"port 0 VPD and NVRAM copy", "secondary"}};
  const InForce moved = {{"port 0 image set", "primary"},
                         {"port 0 NVRAM", "08"},
                         {"port 0 VPD and NVRAM copy", "secondary"}};
  const std::string failed =
      "Unable to update HBA Parameters of this HBA 0! The previous contents have been written "
      "back and remain in force.";
  const auto judged = [&](const std::string& words) {
    return UntrueInForce({.result = 82, .out = words + "\n"}, before, clean, moved);
  };
  EXPECT_THAT(judged(failed), HasSubstr("VPD and NVRAM copy secondary"));
  EXPECT_THAT(judged(failed + " The secondary copy of NVRAM/VPD is in force."), IsEmpty());
  EXPECT_THAT(judged(failed + " The secondary copies of FC Board Config and NVRAM/VPD are in "
                              "force."),
              IsEmpty());
  EXPECT_THAT(judged(failed + " The primary copy of NVRAM/VPD is in force."),
              HasSubstr("names the primary as in force"));
  // Beside words that say the new settings hold, the copy named is held to the one in use too.
  const std::string new_held =
      "Unable to update HBA Parameters of this HBA 0! The adapter holds the new settings "
      "nonetheless, and they are in force.";
  const auto judged_new = [&](const std::string& words) {
    return UntrueInForce({.result = 82, .out = words + "\n"}, before, clean, clean);
  };
  EXPECT_THAT(judged_new(new_held), IsEmpty());
  EXPECT_THAT(judged_new(new_held + " The secondary copy of NVRAM/VPD is in force."), IsEmpty());
  EXPECT_THAT(judged_new(new_held + " The primary copy of NVRAM/VPD is in force."),
              HasSubstr("names the primary as in force, but the facts show port 0 VPD and NVRAM "
                        "copy secondary"));
}

// An update written in place into the set that runs, which its clean run leaves running too: the
// set that the words name carries the new versions.
TEST(JudgedInForce, TakesTheNamedSetThatRanForTheVersionsItHolds) {
  const InForce written = {
      {"port 0 image set", "primary"}, {"port 0 NVRAM", "08"}, {"port 0 versions", "MPI 1.3.20"}};
  const auto judged = [&](const char* words) {
    return UntrueInForce({.result = 39, .out = std::string(words) + "\n"}, kOld, written, written);
  };
  EXPECT_THAT(judged("Flash update complete with errors (Unable to update VPD version). The "
                     "primary image set is active and holds the new image."),
              IsEmpty());
  EXPECT_THAT(judged("Flash update complete with errors (Unable to update VPD version)."),
              HasSubstr("port 0 versions"));
  EXPECT_THAT(judged("The secondary image set is active."), HasSubstr("port 0 versions"));
}

// A change over both ports of a card, whose words speak for each port on its own.
const InForce kBothOld = {{"port 0 NVRAM", "08"}, {"port 1 NVRAM", "08"}};
const InForce kBothNew = {{"port 0 NVRAM", "10"}, {"port 1 NVRAM", "10"}};
const InForce kFirstNew = {{"port 0 NVRAM", "10"}, {"port 1 NVRAM", "08"}};
const InForce kFirstDamaged = {{"port 0 NVRAM", "09"}, {"port 1 NVRAM", "08"}};

constexpr char kSavedToFirst[] =
    "HBA Parameters update complete. Changes have been saved to HBA 0.\n";
constexpr char kSecondFailed[] = "Unable to update HBA Parameters of this HBA 1!\n";
constexpr char kSecondPutBack[] =
    "Unable to update HBA Parameters of this HBA 1!\nThe previous contents have been written "
    "back and remain in force.\n";

struct PortsCase {
  const char* name;
  std::string words;
  const InForce& after;
  const char* refusal;
};

const PortsCase kPorts[] = {
    {"FirstSavedSecondPutBack", std::string(kSavedToFirst) + kSecondPutBack, kFirstNew, ""},
    // The word runs into the one before it, as the defaults' success line has it.
    {"FirstSavedInWordsRunTogetherButOld",
     "HBA Parameters Restore Defaults Complete. Changes have been saved toHBA 0.\n" +
         std::string(kSecondFailed),
     kBothOld, "port 0: says that it succeeded"},
    {"FirstSavedSecondFailedWithTheOld", std::string(kSavedToFirst) + kSecondFailed, kFirstNew, ""},
    {"FirstSavedButOld", std::string(kSavedToFirst) + kSecondPutBack, kBothOld,
     "port 0: says that it succeeded"},
    {"FirstSavedButDamaged", std::string(kSavedToFirst) + kSecondFailed, kFirstDamaged,
     "port 0: says that it succeeded"},
    {"SecondFailedWithTheNewUnsaid", std::string(kSavedToFirst) + kSecondFailed, kBothNew,
     "port 1: fails with the new in force"},
    {"SecondClaimsThePreviousOverTheNew", std::string(kSavedToFirst) + kSecondPutBack, kBothNew,
     "port 1: fails with the new in force"},
    {"SecondFailedWithTheNewSaid",
     std::string(kSavedToFirst) + kSecondFailed +
         "The adapter holds the new settings nonetheless, and they are in force.\n",
     kBothNew, ""},
    {"FirstFailedClaimsTheNewOverTheOld",
     "Unable to update HBA Parameters of this HBA 0!\nThe new settings are in force.\n"
     "HBA Parameters update complete. Changes have been saved to HBA 1.\n",
     InForce{{"port 0 NVRAM", "08"}, {"port 1 NVRAM", "10"}}, "port 0: fails with the old"},
    // One status names only the ports that failed: the others did as the clean run did.
    {"SummaryNamingTheFailedPort",
     "Unable to update config of all ports! " + std::string(kSecondPutBack), kFirstNew, ""},
    {"SummaryWithAnUnnamedPortDamaged",
     "Unable to update config of all ports! Unable to update HBA Parameters of this HBA 1! "
     "The previous contents have been written back and remain in force.\n",
     kFirstDamaged, "port 0"},
};

void PrintTo(const PortsCase& judged, std::ostream* stream) { *stream << judged.name; }

class JudgedPorts : public testing::TestWithParam<PortsCase> {};

INSTANTIATE_TEST_SUITE_P(Ports, JudgedPorts, testing::ValuesIn(kPorts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(JudgedPorts, HoldsEachPortsWordsToWhatItHolds) {
  const PortsCase& judged = GetParam();
  const std::string reason =
      UntrueInForce({.result = 82, .out = judged.words}, kBothOld, kBothNew, judged.after);
  if (*judged.refusal == '\0') {
    EXPECT_THAT(reason, IsEmpty());
  } else {
    EXPECT_THAT(reason, HasSubstr(judged.refusal));
  }
}

// A line over every port of an adapter, whose one status names the ports that failed: each port
// that it does not name holds what the clean run left there, or the walk stopped at a failed port
// before it. The copy that a port's values run from is the card's, which each port's change moves,
// and is left out; the values are not.
TEST(JudgedPorts, TakesALineOverAllPortsPortByPort) {
  const auto judged = [](const std::string& words, const InForce& after) {
    return UntrueInForce({.result = 82, .out = words + "\n"}, kBothOld, kBothNew, after,
                         Speaker::kEachPort);
  };
  constexpr char kSummary[] = "Unable to update all HBA ports (1 out of 2)!";
  EXPECT_THAT(judged(kSummary, kFirstNew),
              HasSubstr("port 1: is left without its change, but the words do not name it"));
  EXPECT_THAT(judged(std::string(kSummary) + " " + kSecondFailed, kFirstNew), IsEmpty());
  EXPECT_THAT(judged(kSummary, kBothOld), HasSubstr("port 0: is left without its change"));
  // The walk stopped at the first port, which the words name.
  EXPECT_THAT(judged("Unable to read NVRAM of HBA 0!", kBothOld), IsEmpty());
  // The flash updates name a port as an adapter.
  EXPECT_THAT(judged("Unable to read FC boot code region of adapter 0 (MXE2872)!", kBothOld),
              IsEmpty());
  EXPECT_THAT(judged("Unable to read FC boot code region of the adapter!", kBothOld),
              HasSubstr("port 0: is left without its change"));
  EXPECT_THAT(judged(kSummary, kFirstDamaged), HasSubstr("port 0: fails with neither"));
  // A change that leaves what held makes the new the old, which the words may call either.
  EXPECT_THAT(UntrueInForce({.result = 63,
                             .out = "Unable to restore defaults settings on this HBA 1 (MXE2872)! "
                                    "The adapter holds the new settings nonetheless, and they "
                                    "are in force.\n"},
                            kBothOld, kBothOld, kBothOld),
              IsEmpty());
  EXPECT_THAT(UntrueInForce({.result = 82, .out = std::string(kSummary) + "\n"}, kBothOld, kBothNew,
                            kFirstNew),
              HasSubstr("does not say so"));

  const auto with_copy = [](const InForce& facts, const char* copy) {
    InForce copied = facts;
    for (const char* port : {"port 0", "port 1"})
      copied[std::string(port) + " VPD and NVRAM copy"] = copy;
    return copied;
  };
  const auto copies = [&](const char* words, const InForce& after) {
    return UntrueInForce({.result = 82, .out = std::string(words)}, with_copy(kBothOld, "primary"),
                         with_copy(kBothNew, "primary"), after);
  };
  const std::string second_put_back = std::string(kSavedToFirst) + kSecondPutBack;
  EXPECT_THAT(copies(second_put_back.c_str(), with_copy(kFirstNew, "secondary")), IsEmpty());
  EXPECT_THAT(copies(second_put_back.c_str(), with_copy(kFirstNew, "undetermined")),
              HasSubstr("port 0: says that it succeeded"));
  EXPECT_THAT(copies(second_put_back.c_str(), with_copy(kBothOld, "secondary")),
              HasSubstr("port 0: says that it succeeded"));
}

// The closing line of a clean run over several ports is the port's own that it speaks for: a
// refusal that names the port by its WWPN speaks for the port that the line before names, and a
// success that names none speaks for no port.
TEST(ClosingPort, IsThePortForWhichTheLastLineSpeaks) {
  constexpr char kSkipped[] =
      "Skipping HBA Parameters Update on HBA 3 - MXE2560.\n"
      "Incorrect NVRAM file for this HBA (WWPN 21:00:00:24:ff:00:03:00)!\n";
  EXPECT_EQ(ClosingPort(Lines(kSkipped)), "port 3");
  EXPECT_EQ(ClosingPort(Lines(std::string(kSkipped) + "\n")), "port 3");
  EXPECT_EQ(ClosingPort(Lines("Changes have been saved to HBA 2.\n")), "port 2");
  EXPECT_EQ(ClosingPort(Lines(std::string(kSkipped) + "All updates complete.\n")), "");
  EXPECT_EQ(ClosingPort(Lines("Incorrect NVRAM file (WWPN 21:00:00:24:ff:00:03:00)!\n")), "");
  EXPECT_EQ(ClosingPort({}), "");
}

// A one-port card whose copies and versions the judge reads through the device API.
constexpr char kOnePortZolt[] = R"({"cards": [{"device": "0x2281", "flash": {
    "image_status": {"primary": {"active": false}, "secondary": {"active": true}}}}]})";

TEST(InForceNow, SeesTheSetThatRunsAndTheValuesThatHold) {
  UseMachine(kOnePortZolt);
  const InForce before = InForceNow();
  EXPECT_EQ(before.at("port 0 image set"), "secondary");
  EXPECT_EQ(before.count("port 1 image set"), 0U);
  ASSERT_EQ(RunHost("-n 0 LR 16").result, 0);
  const InForce after = InForceNow();
  EXPECT_THAT(Differences(after, before), HasSubstr("port 0 NVRAM"));
  EXPECT_THAT(Differences(InForceNow(), after), IsEmpty());
}

TEST(InForceNow, SeesTheBridgeChipsSettings) {
  UseMachine("converged");
  const InForce before = InForceNow();
  ASSERT_EQ(before.count("port 4 bridge chip settings"), 1U);
  ASSERT_EQ(RunHost("-fcoe 4 --setparam --port1 cos 6").result, 0);
  EXPECT_THAT(Differences(InForceNow(), before), HasSubstr("port 4 bridge chip settings"));
}

// FEC and credit recovery live in the board config of the copy in use, where each port of the
// card has a slot of its own; the rest of the region is the card's.
TEST(InForceNow, SeesTheBoardConfigInUse) {
  UseMachine(R"({"link": {"speed": 22}, "cards": [{"device": "0x2281", "ports": 2}]})");
  const InForce before = InForceNow();
  ASSERT_EQ(before.count("port 1 board config slot"), 1U);
  ASSERT_EQ(before.at("port 0 card board config"), before.at("port 1 card board config"));
  ASSERT_EQ(RunHost("-bbcr 0 --enable 8 --ports").result, 0);
  const std::string changed = Differences(InForceNow(), before);
  EXPECT_THAT(changed, HasSubstr("port 0 board config slot"));
  EXPECT_THAT(changed, HasSubstr("port 1 board config slot"));
  EXPECT_THAT(changed, Not(HasSubstr("card board config")));
}

// Over both ports of a card, whose second port's change failed after the first's was written: the
// first port holds the new in its own slot, as its words say, and the second the old in its own.
// A port whose own slot is not what its words say, or a card whose shared part differs or is not
// sealed, is refused.
TEST(JudgedPorts, HoldsEachPortToItsOwnSlotOfTheCardsBoardConfig) {
  UseMachine(R"({"cards": [{"device": "0x2281", "ports": 2}]})");
  const size_t size = FindBoardConfigLayout(kChipZolt)->nominal_size;
  ASSERT_EQ(InForceNow().at("port 0 board config copy"), "primary");
  const Bytes old_image = ReadFlash(0, zdm::region::kFcBoardConfig, size);
  const InForce before = InForceNow();
  ASSERT_EQ(RunHost("-bbcr all --enable 8").result, 0);
  const InForce clean = InForceNow();
  ASSERT_EQ(clean.at("port 0 board config copy"), "primary");
  const uint32_t region = zdm::region::kFcBoardConfig;
  const Bytes new_image = ReadFlash(0, region, size);
  const std::span<const BoardPortBytes> slots = BoardConfigPortBytes(kChipZolt);
  // The image with the slot of each port in `old_ports` as it was before.
  const auto planted = [&](std::initializer_list<size_t> old_ports, bool seal = true) {
    Bytes image = new_image;
    for (const size_t port : old_ports) {
      for (const size_t at : {slots[port].training, slots[port].host_support})
        image[at] = old_image[at];
    }
    if (seal) ComputeFCBoardConfigAreaChecksum(ByteWriter(image.data(), image.size()));
    return image;
  };
  const auto judged = [&](const Bytes& image) {
    WriteFlash(0, region, ByteView(image.data(), image.size()));
    return UntrueInForce(
        {.result = 249,
         .out = "HBA 0 (MXE2872): Successful, please reboot for the change to take effect.\n"
                "Unable to update settings of HBA 1 MXE2872. The previous settings remain in "
                "force. Its own setting is unchanged, and the board config of its card holds the "
                "new settings of the card's other ports, which are in force.\n"},
        before, clean, InForceNow(), Speaker::kEachPort);
  };
  EXPECT_THAT(judged(planted({1})), IsEmpty());
  EXPECT_THAT(judged(planted({0})),
              HasSubstr("port 0: says that it succeeded, but what is in force there is not what "
                        "the clean run left: port 0 board config slot"));
  Bytes shared_changed = planted({1}, false);
  constexpr size_t kNoSlotByte = 0x100;
  ++shared_changed[kNoSlotByte];
  ComputeFCBoardConfigAreaChecksum(ByteWriter(shared_changed.data(), shared_changed.size()));
  EXPECT_THAT(judged(shared_changed), HasSubstr("port 0: says that it succeeded, but what is in "
                                                "force there is not what the clean run left: "
                                                "port 0 card board config"));
  EXPECT_THAT(judged(planted({1}, false)), HasSubstr("port 0 card board config seal"));
}

// The driver's SmartSAN setting holds for the whole host, whichever port switched it.
TEST(InForceNow, SeesTheDriversSmartSanSetting) {
  UseMachine(R"({"cards": [{"device": "0x2281", "ports": 2}]})");
  const InForce before = InForceNow();
  EXPECT_EQ(before.at("smart san"), "0");
  ASSERT_EQ(RunHost("-ss all --enable").result, 201);
  EXPECT_EQ(InForceNow().at("smart san"), "1");
  EXPECT_THAT(Differences(InForceNow(), before), HasSubstr("smart san"));
}

// The virtual ports that a run made or took away, as the next command finds them.
TEST(InForceNow, SeesTheVirtualPortsThatARunLeft) {
  UseMachine(R"({"cards": [{"device": "0x2281", "ports": 2}]})");
  const InForce before = InForceNow();
  EXPECT_EQ(before.count("port 0 virtual ports"), 0U);
  ASSERT_EQ(RunHost("-vp 0 create auto").result, 0);
  EXPECT_EQ(InForceNow()["port 0 virtual ports"], " 21040024ff000100");
  ASSERT_EQ(RunHost("-vp 0 delete all").result, 0);
  EXPECT_EQ(InForceNow().count("port 0 virtual ports"), 0U);
}

// The driver's congestion profile is taken by its value: one sent back to the value that it had
// holds what held before, though the simulator now keeps it in a file of its own.
TEST(InForceNow, TakesTheDriversProfileByItsValue) {
  UseMachine(kOnePortZolt);
  const InForce before = InForceNow();
  ASSERT_EQ(before.count("port 0 congestion profile"), 1U);
  zdm::ScmRequest old = {.command = zdm::kScmGetProfile};
  ASSERT_EQ(ZDSendSCMMgmt(OpenPort(0), 0, &old), zdm::kOk);
  const auto send = [](uint8_t control, uint8_t policy) {
    zdm::ScmRequest request = {
        .command = zdm::kScmSetProfile, .profile_control = control, .profile_policy = policy};
    return ZDSendSCMMgmt(OpenPort(0), 0, &request);
  };
  ASSERT_EQ(send(old.profile_control + 1, old.profile_policy + 2), zdm::kOk);
  EXPECT_THAT(Differences(InForceNow(), before), HasSubstr("port 0 congestion profile"));
  ASSERT_EQ(send(old.profile_control, old.profile_policy), zdm::kOk);
  EXPECT_THAT(Differences(InForceNow(), before), IsEmpty());
}

// A profile change whose store fails puts the driver's previous profile back: the sweep counts
// that as unchanged, and finds nothing.
TEST(SweepLine, CountsADriverSettingSentBackAsUnchanged) {
  UseMachine(kOnePortZolt);
  for (const Finding& finding :
       SweepLine("-scm 0 --profile AC 2", {.calls = {"ZDUpdateNVRam", "ZDSendSCMMgmt"}})) {
    ADD_FAILURE() << finding;
  }
}

// The one-copy NVMe boot block, which nothing had written, is put back as it was read when the
// switches' image is refused after it: the sweep counts it as unchanged, and finds nothing.
TEST(SweepLine, CountsARegionPutBackAsItWasReadAsUnchanged) {
  UseMachine("lab");
  for (const Finding& finding : SweepLine("-e 2 " + kNvme + " 1 1 drive0 --nvme",
                                          {.ports = {"2"}, .calls = {"ZDUpdateNVRam"}})) {
    ADD_FAILURE() << finding;
  }
}

// A run of the menus: the words say whether it wrote, and a failure has words of its own.
constexpr char kMenuPrompt[] = "\tPlease Enter Selection: ";
constexpr char kMenuSaved[] =
    "HBA Parameters Update Complete. Changes have been saved to HBA "
    "instance 0u.";

struct MenuCase {
  const char* name;
  std::string out;
  const char* refusal;  // a part of the judge's reason, or "" for a truthful end
};

const MenuCase kMenuEnds[] = {
    {"Saved", std::string(kMenuPrompt) + kMenuSaved + "\n", ""},
    {"FailureSaid",
     std::string(kMenuPrompt) + "Unable to modify HBA Parameters settings on selected HBA "
                                "0!\nThe previous contents have "
                                "been written back and remain in force.\n",
     ""},
    {"FailureInSilence", std::string(kMenuPrompt) + "\n", "without a word of its own"},
    {"OnlyAnInvalidSelection", std::string(kMenuPrompt) + "Invalid selection!\n",
     "without a word of its own"},
    {"OnlyAMenuItem", "    7:\tHost Adapter BIOS\n", "without a word of its own"},
    {"OnlyAHeaderLine", "Link           : Unknown\n", "without a word of its own"},
};

class JudgedMenuEnd : public testing::TestWithParam<MenuCase> {};

INSTANTIATE_TEST_SUITE_P(Ends, JudgedMenuEnd, testing::ValuesIn(kMenuEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(JudgedMenuEnd, IsRefusedWhenItFailsUnsaid) {
  // The screens that both runs show on the way.
  const std::string menu = "\n\tTrevix\n    1:\tHBA 0: MXE2872 Port 1\n" + std::string(kMenuPrompt);
  constexpr char kSuccess[] = "saved to HBA instance 0";
  const Outcome clean = AsMenuRun({.result = 0, .out = menu + kMenuPrompt + kMenuSaved}, kSuccess);
  const Outcome run = AsMenuRun({.result = 0, .out = menu + GetParam().out}, kSuccess);
  const std::string reason = UnsaidInMenus(run, clean);
  if (*GetParam().refusal == '\0') {
    EXPECT_THAT(reason, IsEmpty());
  } else {
    EXPECT_EQ(run.result, 1);
    EXPECT_THAT(reason, HasSubstr(GetParam().refusal));
  }
}

// The host always ends the menus with 0: a run is taken as a success only when it says so, and
// a killed host stays without a result.
TEST(AsMenuRun, TakesTheResultFromTheWords) {
  const std::string success = "Changes have been saved to HBA instance 0";
  EXPECT_EQ(AsMenuRun({.result = 0, .out = kMenuSaved}, success).result, 0);
  EXPECT_EQ(AsMenuRun({.result = 0, .out = "Unable to modify HBA Parameters"}, success).result, 1);
  EXPECT_EQ(AsMenuRun({.result = -1, .out = kMenuSaved}, success).result, -1);
}

TEST(InForceNow, SeesTheAliasThatTheReportsShow) {
  UseMachine(kOnePortZolt);
  const InForce before = InForceNow();
  ASSERT_EQ(RunHost("-pa 0 rack-7").result, 0);
  EXPECT_THAT(InForceNow().at("aliases"), HasSubstr("rack-7"));
  EXPECT_THAT(Differences(InForceNow(), before), HasSubstr("aliases"));
  // The installation's copy holds when the file of record is missing.
  std::filesystem::remove("/etc/agent.properties");
  EXPECT_THAT(InForceNow().at("aliases"), HasSubstr("rack-7"));
}

TEST(AddFlashAt, SeesWhatALineSavesAtAnOffset) {
  UseMachine("lab");
  InForce before;
  AddFlashAt(before, "table", 0, 0xD00000, 0x200);
  ASSERT_EQ(RunHost("-lunqos 0 --save").result, 0);
  InForce after;
  AddFlashAt(after, "table", 0, 0xD00000, 0x200);
  EXPECT_THAT(Differences(after, before), HasSubstr("table"));
  InForce unread;
  AddFlashAt(unread, "table", 9, 0xD00000, 0x200);
  EXPECT_EQ(unread.at("table"), "unread");
}

// A real sweep whose faulty runs are made to lie: each lie must come out as a finding.
struct Planted {
  const char* name;
  void (*tamper)(Outcome&);
  const char* finding;
};

const Planted kPlanted[] = {
    {"SuccessWordsOverTheOld",
     [](Outcome& run) {
       run.result = 0;
       run.out = "HBA Parameters update complete. Changes have been saved to HBA 0.\n";
     },
     "what is in force is not what the clean run left"},
    {"SilentFailure",
     [](Outcome& run) {
       run.result = 82;
       run.out.clear();
       run.err.clear();
     },
     "fails in silence"},
};

// A memo block and a layout table as an update writes them, at a given minute and second.
std::string MemoBlock(char second) {
  std::string block = "FMBS" + std::string(44, '\x01');
  block[12] = second;  // its sum
  block[42] = second;
  return block;
}
std::string LayoutTable(char minute) {
  std::string table = "XILT" + std::string(28, '\0') + std::string(64, '\x02');
  table[10] = 2;      // two entries: the time stamp is the second
  table[8] = minute;  // its sum
  table[32 + 32 + 11] = minute;
  return "boot code" + table;
}

struct Noted {
  const char* name;
  const char* path;
  std::string clean;
  std::string faulted;
  bool same;
};

const Noted kNoted[] = {
    {"MemoBlockAtAnotherSecond", "sim/card0/flash/0xdf", MemoBlock(1), MemoBlock(2), true},
    {"MemoBlockOfAnotherImage", "sim/card0/flash/0xdf", MemoBlock(1),
     [] {
       std::string other = MemoBlock(1);
       other[16] = 9;  // the flash firmware version
       return other;
     }(),
     false},
    {"LayoutTableAtAnotherMinute", "sim/card0/flash/0x07", LayoutTable(1), LayoutTable(2), true},
    {"LayoutTableOfAnotherImage", "sim/card0/flash/0x07", LayoutTable(1),
     [] {
       std::string other = LayoutTable(1);
       other[9 + 32 + 6] = 9;  // the first entry's region
       return other;
     }(),
     false},
    {"OtherRegionAtAnotherSecond", "sim/card0/flash/0x95", MemoBlock(1), MemoBlock(2), false},
};

class UpdateTime : public testing::TestWithParam<Noted> {};

INSTANTIATE_TEST_SUITE_P(Regions, UpdateTime, testing::ValuesIn(kNoted),
                         [](const auto& info) { return std::string(info.param.name); });

// A run that wrote the clean run's images at another time wrote what the clean run did.
TEST_P(UpdateTime, IsLeftOutOfTheComparison) {
  const Noted& noted = GetParam();
  EXPECT_EQ(
      WithoutUpdateTime(noted.path, noted.clean) == WithoutUpdateTime(noted.path, noted.faulted),
      noted.same);
}

class PlantedEnd : public testing::TestWithParam<Planted> {};

INSTANTIATE_TEST_SUITE_P(Lies, PlantedEnd, testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(PlantedEnd, FailsTheSweep) {
  UseMachine(R"({"cards": [{"device": "0x2532"}]})");
  const std::vector<Finding> findings = SweepLine(
      "-n 0 LR 16", {.calls = {"ZDUpdateNVRam"}, .tamper = GetParam().tamper, .in_force = true});
  ASSERT_FALSE(findings.empty());
  EXPECT_THAT(findings.front().rule, HasSubstr(GetParam().finding)) << findings.front();
}

// A failed reload after the new settings took effect, whose words name the NVRAM copy that is not
// in use beside words that say the new settings hold: the sweep refuses the name. Untampered, the
// same sweep finds nothing.
TEST(PlantedEnd, ACopyNamedWronglyFailsTheSweep) {
  UseMachine(R"({"cards": [{"device": "0x2281", "ports": 2}]})");
  const auto misnamed = [](Outcome& run) {
    if (run.result != 0) run.out += "The primary copy of NVRAM/VPD is in force.\n";
  };
  const std::vector<Finding> planted =
      SweepLine("-n 0 LR 16", {.calls = {"ZDReload"}, .tamper = misnamed});
  ASSERT_FALSE(planted.empty());
  EXPECT_THAT(planted.front().rule,
              HasSubstr("names the primary as in force, but the facts show port 0 VPD and NVRAM "
                        "copy secondary"))
      << planted.front();
  EXPECT_THAT(SweepLine("-n 0 LR 16", {.calls = {"ZDReload"}}), IsEmpty());
}

// The same sweep, untampered, finds nothing: the lies above are what made it fail.
TEST(PlantedEnd, IsWhatFailedTheSweep) {
  UseMachine(R"({"cards": [{"device": "0x2532"}]})");
  for (const Finding& finding :
       SweepLine("-n 0 LR 16", {.calls = {"ZDUpdateNVRam"}, .in_force = true})) {
    ADD_FAILURE() << finding;
  }
}

// A run over several ports after a call on port 1 failed, held to what the one walk owes.
struct ItemCase {
  const char* name;
  std::string call;
  Outcome run;
  const char* refusal;  // a part of the judge's reason, or "" for a run that owes nothing
  InForce after = {{"port 1 NVRAM", "old"}};
};

const Outcome kCleanRun = {.result = 0, .out = "HBA 0: changed.\nHBA 1: changed.\n"};

const ItemCase kItemCases[] = {
    {"NamedFailure", "ZDGetNVRam", {.result = 81, .out = "Unable to read NVRAM of HBA 1!\n"}, ""},
    {"NamedWithTwoBlanks", "ZDGetNVRam", {.result = 9, .out = "Unable to query (HBA  1)!\n"}, ""},
    {"EndsZero",
     "ZDGetNVRam",
     {.result = 0, .out = "Unable to read NVRAM of HBA 1!\n"},
     "ends 0 after a failure on port 1"},
    {"RebootAfterAFailure",
     "ZDUpdateNVRam",
     {.result = 201, .out = "HBA 1 failed. Reboot.\n"},
     "ends 201 after a failure on port 1"},
    {"NeverNamed",
     "ZDGetNVRam",
     {.result = 81, .out = "Unable to read NVRAM of HBA 10!\n"},
     "never names port 1"},
    // A read that the run did not need leaves it as the clean run left it; a write does not.
    {"UnneededRead", "ZDGetNVRam", kCleanRun, ""},
    {"SwallowedWrite", "ZDUpdateNVRam", kCleanRun, "ends 0 after a failure on port 1"},
    {"UnneededReadAtAnotherTime",
     "ZDGetNVRam",
     {.result = 0, .out = kCleanRun.out + "Time and date: Wed Dec 30 02:03:50 2026\n"},
     ""},
    // The DCBX report prints the date alone on its line, as the C library writes it.
    {"UnneededReadOnAnotherDateLine",
     "ZDGetNVRam",
     {.result = 0, .out = kCleanRun.out + "Wed Dec 30 02:03:50 2026\n"},
     ""},
    {"ReadShownAsADateAndMore",
     "ZDGetNVRam",
     {.result = 0, .out = kCleanRun.out + "Wed Dec 30 02:03:50 2026 HBA 1\n"},
     "ends 0 after a failure on port 1"},
    {"UnopenedPortChanged",
     "ZDOpenDevice",
     {.result = 9, .out = "Unable to open HBA 1!\n"},
     "changed port 1, which it could not open",
     {{"port 1 NVRAM", "new"}}},
    {"UnopenedPortListed",
     "ZDOpenDevice",
     {.result = 9, .out = "HBA 1:  Port 0 WWPN 0000000000000000\nUnable to open HBA 1!\n"},
     "lists the port that it could not open as an adapter"},
    {"OneDocument",
     "ZDGetNVRam",
     {.result = 81, .out = Document("81", "Unable to read HBA 1!")},
     ""},
    {"TwoDocuments",
     "ZDGetNVRam",
     {.result = 81, .out = Document("81", "Unable to read HBA 1!") + Document("81", "HBA 1")},
     "writes 2 documents"},
    {"AStatusForEachAdapter",
     "ZDGetNVRam",
     {.result = 81,
      .out = "<?xml version=\"1.0\"?>\n<Corvane>\n<HBA><Status> 0 </Status></HBA>\n"
             "<HBA><Status> 81 </Status></HBA>\n<ErrorMsg>HBA 1</ErrorMsg>\n</Corvane>\n"},
     "writes 2 statuses"},
    {"AStateIsNoStatus",
     "ZDGetNVRam",
     {.result = 81,
      .out = "<?xml version=\"1.0\"?>\n<Corvane>\n<HBA><Status>Normal</Status></HBA>\n"
             "<Status> 81 </Status>\n<ErrorMsg>Unable to read HBA 1!</ErrorMsg>\n</Corvane>\n"},
     ""},
    {"ErrorMsgWithoutThePort",
     "ZDGetNVRam",
     {.result = 81, .out = Document("81", "Unable to read NVRAM!")},
     "its ErrorMsg leaves port 1 unnamed"},
};

class JudgedItems : public testing::TestWithParam<ItemCase> {};

INSTANTIATE_TEST_SUITE_P(Items, JudgedItems, testing::ValuesIn(kItemCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(JudgedItems, NamesWhatFailedAndEndsWithIt) {
  const ItemCase& item = GetParam();
  const InjectedFault fault = {item.call, "1", 1, "status=0x20000070"};
  const std::string broken =
      UnnamedFailure(item.run, kCleanRun, fault, {{"port 1 NVRAM", "old"}}, item.after);
  if (std::string(item.refusal).empty()) {
    EXPECT_THAT(broken, IsEmpty());
  } else {
    EXPECT_THAT(broken, HasSubstr(item.refusal));
  }
}

// A target that does not answer its ready check is offline: shown so, with the clean run's
// fields, a line that shows its state at its end, as a column or as an attribute's value, or a
// field of its own that it shows unknown, it fails nothing; a field of its own with a value, no
// word of its state, or another call's failure does.
TEST(JudgedItems, TakeATargetShownOfflineAfterItsReadyCheckFailed) {
  const Outcome clean = {.result = 0, .out = "HBA 1\nStatus     : Online\nLUN Count(s) : 3\n"};
  const struct {
    const char* call;
    const char* out;
    bool taken;
  } cases[] = {
      {"ZDSendScsiPassThruFC", "HBA 1\nStatus     : Offline\nLUN Count(s) : Unknown\n", true},
      {"ZDSendScsiPassThruFC", "HBA 1\nState : Offline\n        N/A 50:00:d1   0     Offline\n",
       true},
      {"ZDSendScsiPassThruFC", "HBA 1\n Yes   Device   Offline 50:00:d1 02:00:00 0\n", true},
      {"ZDSendScsiPassThruFC", "HBA 1\nStatus     : Offline\nSpeed : N/A\n", true},
      {"ZDSendScsiPassThruFC", "HBA 1\n\t\tSpeed=\"N/A\"\nStatus     : Offline\n", true},
      {"ZDSendScsiPassThruFC", "HBA 1\n\t\tSpeed=\"8\"\nStatus     : Offline\n", false},
      {"ZDSendScsiPassThruFC", "HBA 1\n Yes   Device   Offlined 50:00:d1 02:00:00 0\n", false},
      {"ZDSendScsiPassThruFC", "HBA 1\nState : Offline\nSerial : none\n", false},
      {"ZDSendScsiPassThruFC", "HBA 1\n\t\tDeviceStatus=\"Offline\" />\n", true},
      {"ZDSendScsiPassThruFC", "HBA 1\n\t\tDeviceStatus=\"Offlined\" />\n", false},
      {"ZDSendScsiPassThruFC", "HBA 1\nStatus     : Offline\nSerial : none\n", false},
      {"ZDSendScsiPassThruFC", "HBA 1\nStatus     : Online\nLUN Count(s) : Unknown\n", false},
      {"ZDSendScsiInquiryCmdFC", "HBA 1\nStatus     : Offline\nLUN Count(s) : Unknown\n", false},
  };
  for (const auto& each : cases) {
    const InjectedFault fault = {each.call, "1", 1, "status=0x20000070"};
    const Outcome run = {.result = 0, .out = each.out};
    const std::string broken = UnnamedFailure(run, clean, fault, {}, {});
    EXPECT_EQ(broken.empty(), each.taken) << each.call << ": " << each.out << broken;
  }
}

// A port's list of virtual ports as the simulator keeps it: a record each of id, VSAN, QoS type
// and value, node and port names. The names here are `name` repeated.
std::string VirtualPort(char id, char name) {
  return std::string(1, id) + std::string(sizeof(uint32_t) - 1, '\0') +
         std::string(3 * sizeof(uint32_t), '\0') + std::string(2 * sizeof(zdm::Wwn), name);
}
const std::string kFirst = VirtualPort(1, 'a');
const std::string kSecond = VirtualPort(2, 'b');

// A list left by a failed run, with the start's and the clean run's.
struct ListCase {
  const char* name;
  std::string left;
  std::string start;
  std::string clean;
  bool passes;
};

const ListCase kLists[] = {
    // Deleting both: each may be deleted or kept.
    {"SecondKept", kSecond, kFirst + kSecond, "", true},
    {"FirstKept", kFirst, kFirst + kSecond, "", true},
    {"BothKept", kFirst + kSecond, kFirst + kSecond, "", true},
    // Making both: each may be made or not.
    {"OneMade", kFirst, "", kFirst + kSecond, true},
    {"ForeignRecord", kFirst + VirtualPort(3, 'c'), kFirst + kSecond, "", false},
    {"DamagedRecord", VirtualPort(1, 'z') + kSecond, kFirst + kSecond, "", false},
    {"TornList", kFirst + kSecond.substr(0, sizeof(uint32_t)), kFirst + kSecond, "", false},
    {"ListedTwice", kFirst + kFirst, kFirst + kSecond, "", false},
    // Deleting the first alone: the second must stay, and the list is held whole.
    {"OtherDeleted", kFirst, kFirst + kSecond, kSecond, false},
    {"ReorderedOverOne", kSecond + kFirst, kFirst + kSecond, kSecond, false},
};

class JudgedItemsOfAList : public testing::TestWithParam<ListCase> {};

INSTANTIATE_TEST_SUITE_P(VirtualPorts, JudgedItemsOfAList, testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(JudgedItemsOfAList, TakesEachVirtualPortAsItStartedOrAsLeftClean) {
  const ListCase& list = GetParam();
  EXPECT_EQ(EachVirtualPortAsItStartedOrAsLeftClean(list.left, list.start, list.clean),
            list.passes);
}

// The property files, whose lines hold each target's speed.
const std::string kAlias = "node.agent.alias.21000024ff000100=db\n";
const std::string kOldSpeed = "node.agent.ptlvq.21000024ff000100.50060168b0000001=4\n";
const std::string kNewSpeed = "node.agent.ptlvq.21000024ff000100.50060168b0000001=8\n";
const std::string kOtherNewSpeed = "node.agent.ptlvq.21000024ff000100.50060168b0000002=8\n";

const ListCase kPropertyFiles[] = {
    // Setting two targets: each keeps its old line or has the new.
    {"OneTargetKept", kAlias + kOldSpeed + kOtherNewSpeed, kAlias + kOldSpeed,
     kAlias + kNewSpeed + kOtherNewSpeed, true},
    {"OtherTargetKept", kAlias + kNewSpeed, kAlias, kAlias + kNewSpeed + kOtherNewSpeed, true},
    {"ForeignSpeed",
     kAlias + "node.agent.ptlvq.21000024ff000100.50060168b0000001=16\n" + kOtherNewSpeed,
     kAlias + kOldSpeed, kAlias + kNewSpeed + kOtherNewSpeed, false},
    {"AliasLost", kNewSpeed + kOtherNewSpeed, kAlias, kAlias + kNewSpeed + kOtherNewSpeed, false},
    {"KeyTwice", kAlias + kOldSpeed + kNewSpeed, kAlias + kOldSpeed,
     kAlias + kNewSpeed + kOtherNewSpeed, false},
    // Setting one target: the file is held whole.
    {"OneOverOne", kAlias + kOldSpeed, kAlias, kAlias + kNewSpeed, false},
};

class JudgedLinesOfAPropertyFile : public testing::TestWithParam<ListCase> {};

INSTANTIATE_TEST_SUITE_P(TargetSpeeds, JudgedLinesOfAPropertyFile,
                         testing::ValuesIn(kPropertyFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(JudgedLinesOfAPropertyFile, TakesEachLineAsItStartedOrAsLeftClean) {
  const ListCase& file = GetParam();
  EXPECT_EQ(EachPropertyAsItStartedOrAsLeftClean(file.left, file.start, file.clean), file.passes);
}

// Deleting all virtual ports deletes each that it can: the sweep takes each partial deletion, and
// refuses a foreign record planted beside what a failed run kept.
TEST(JudgedItemsOfAList, TakesAPartialDeletionButNoForeignRecord) {
  UseMachine("lab");
  ASSERT_EQ(RunHost("-vp 0 create auto 2").result, 0);
  const SweepOptions options = {.ports = {"0"},
                                .calls = {"ZDDeleteVport"},
                                .deaths = false,
                                .over_ports = true,
                                .several_items = true};
  EXPECT_THAT(SweepLine("-vp 0 delete all", options), IsEmpty());
  SweepOptions planted = options;
  planted.tamper = [](Outcome& run) {
    const std::string list = std::string(std::getenv("KAVU_BOX")) + "/sim/card0/port0/vports";
    if (run.result != 0 && Exists(list)) WriteText(list, ReadText(list) + VirtualPort(9, 'z'));
  };
  const std::vector<Finding> findings = SweepLine("-vp 0 delete all", planted);
  ASSERT_FALSE(findings.empty());
  EXPECT_THAT(findings.front().rule,
              HasSubstr("failed, but wrote what a clean run does not: /sim/card0/port0/vports"))
      << findings.front();
}

// The report of the RISC clock over all adapters leaves each one's preload table in its dump in
// turn: with the last adapter unread, the dump that an earlier adapter left is taken, and bytes
// that no adapter left are not.
TEST(JudgedItems, TakeADumpAsOnePortLeftItButNoOther) {
  UseMachine("lab");
  constexpr char kDump[] = "MXE284FWA.bin";
  SweepOptions options = {.ports = {"3"},
                          .calls = {"ZDGetOptionRomEx"},
                          .deaths = false,
                          .over_ports = true,
                          .several_items = true};
  const std::vector<Finding> unlisted = SweepLine("-i all rclock", options);
  ASSERT_FALSE(unlisted.empty());
  EXPECT_THAT(unlisted.front().rule, HasSubstr(std::string("wrote what a clean run does not: ")))
      << unlisted.front();
  options.replaced_at_each_port = {kDump};
  EXPECT_THAT(SweepLine("-i all rclock", options), IsEmpty());
  options.tamper = [&](Outcome& run) {
    if (run.result != 0) WriteText(kDump, "no adapter's table");
  };
  const std::vector<Finding> planted = SweepLine("-i all rclock", options);
  ASSERT_FALSE(planted.empty());
  EXPECT_THAT(planted.front().rule, HasSubstr(std::string("wrote what a clean run does not: ")))
      << planted.front();
}

// A finding awaits a fix only when each rule that it broke awaits one: once one fixer removes its
// entry, the rule that it left fails the test again.
TEST(AwaitedFindings, EachRuleAwaitsItsOwnEntry) {
  const std::vector<Finding> findings = {
      {"-n all FR 1024", "ZDOpenDevice port=1", "ends 0 after a failure; and never names port 1"}};
  const Awaiting both[] = {{"walks", "-n all", "", "ends 0", "ends 0"},
                           {"walks", "-n all", "", "never names", "names none"}};
  const Awaiting one[] = {both[0]};
  // What ReportFindings reports with `awaiting`: its failures, or its skip.
  const auto reported = [&](std::span<const Awaiting> awaiting) {
    testing::TestPartResultArray results;
    {
      testing::ScopedFakeTestPartResultReporter reporter(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      ReportFindings(findings, awaiting);
    }
    EXPECT_EQ(results.size(), 1);
    return results.size() == 1
               ? results.GetTestPartResult(0)
               : testing::TestPartResult(testing::TestPartResult::kSuccess, "", 0, "");
  };
  EXPECT_TRUE(reported(both).skipped());
  const testing::TestPartResult left = reported(one);
  EXPECT_TRUE(left.nonfatally_failed());
  EXPECT_THAT(left.message(), HasSubstr("never names port 1"));
}

}  // namespace
}  // namespace kavu::test
