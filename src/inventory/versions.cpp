/*
 * Decides what a firmware, driver, library or kernel supports from its version text. Most tests
 * split the text into numbers and judge them from left to right against a rule with one step per
 * position, where a step answers yes, answers no or passes on to the next number. A few tests
 * compare the text fields themselves, because leading characters or digits matter there. A new
 * test is mostly a matter of choosing delimiters and steps, with care for what happens when the
 * version is shorter than its rule.
 */
#include "inventory/versions.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/text.h"

namespace kavu {
namespace {

constexpr std::string_view kFirmwareDelimiters = ". ";
constexpr std::string_view kDriverDelimiters = "-.k ";
constexpr std::string_view kWindowsDelimiters = "., ";

// kNext leaves the decision to the following position; the other two end the judgement at once.
enum Verdict { kNo, kYes, kNext };

// How one position of a version is judged against its threshold.
struct Step {
  int threshold;
  Verdict above;
  Verdict equal;
  Verdict below;
  bool at_end = false;  // the answer when the version ends undecided after this position
};

// The usual step of an ordered comparison: a higher number wins, a lower one loses, and a tie
// moves on.
constexpr Step Compare(int threshold) { return {threshold, kYes, kNext, kNo}; }
constexpr Step Above(int threshold) { return {threshold, kYes, kNo, kNo}; }
constexpr Step AtLeast(int threshold) { return {threshold, kYes, kYes, kNo}; }
// Never refuses. A lower number moves on just like an equal one, so the later positions decide.
constexpr Step AboveOrNext(int threshold) { return {threshold, kYes, kNext, kNext}; }
// Sets a floor and never accepts by itself: a high number still has to get through the next step,
// or end the version where MayEnd allows it.
constexpr Step NextIfAtLeast(int threshold) { return {threshold, kNext, kNext, kNo}; }
constexpr Step MayEnd(Step step) {
  step.at_end = true;
  return step;
}

// The numbers of a version, traced under the name of the test that asks.
class Version {
 public:
  Version(const char* test, std::string_view text, std::string_view delimiters) : test_(test) {
    for (const std::string& token : Split(text, delimiters)) {
      // The size before the append is the index of this token.
      Trace("%s: token[%zu]=%s", test, numbers_.size(), token.c_str());
      numbers_.push_back(LeadingInteger(token));
    }
  }
  Version(const char* test, std::vector<int> numbers) : test_(test), numbers_(std::move(numbers)) {}

  size_t size() const { return numbers_.size(); }
  bool Has(size_t position, int number) const {
    // A position that the version lacks equals no number, so callers need no length check.
    return position < size() && numbers_[position] == number;
  }

  bool Passes(std::initializer_list<Step> rule) const {
    const bool result = Judge(rule);
    Trace("%s: return %d", test_, result);
    return result;
  }

 private:
  bool Judge(std::span<const Step> rule) const {
    // Numbers beyond the rule and steps beyond the version are both ignored.
    const size_t count = std::min(size(), rule.size());
    for (size_t i = 0; i < count; ++i) {
      const Step& step = rule[i];
      const Verdict verdict = numbers_[i] > step.threshold    ? step.above
                              : numbers_[i] == step.threshold ? step.equal
                                                              : step.below;
      if (verdict != kNext) return verdict == kYes;
    }
    // Reached when no step decided. The last step compared gives the answer, which is no unless it
    // was wrapped in MayEnd; a version without numbers is refused.
    return count > 0 && rule[count - 1].at_end;
  }

  const char* test_;
  std::vector<int> numbers_;
};

bool FirmwareHas(const char* test, std::string_view version, std::initializer_list<Step> rule,
                 const char* refusal = nullptr) {
  const bool supported = Version(test, version, kFirmwareDelimiters).Passes(rule);
  if (!supported && refusal) Trace("%s: %s", test, refusal);
  return supported;
}

// Whether each field that is there passes its test. Further fields are not looked at.
using FieldTest = bool (*)(std::string_view field);
// The walk stops at the first failing pair or at the end of the shorter list, and reaching either
// end counts as a match. A version with fewer fields than tests can therefore match, and callers
// that need a minimum must check it themselves.
bool FieldsMatch(const std::vector<std::string>& fields, std::initializer_list<FieldTest> tests) {
  const auto matches = [](const std::string& field, FieldTest test) { return test(field); };
  const auto [field, test] =
      std::mismatch(fields.begin(), fields.end(), tests.begin(), tests.end(), matches);
  return field == fields.end() || test == tests.end();
}

template <char kDigit>
bool BeginsWith(std::string_view field) {
  // Looks at one character, so '9' also accepts a field such as "91"; an empty field fails.
  return field.starts_with(kDigit);
}

template <int... kNumbers>
bool IsNumber(std::string_view field) {
  return ((LeadingInteger(field) == kNumbers) || ...);
}

}  // namespace

bool isFirmwareWithFECSupport(std::string_view version) {
  // The first number decides alone: 7.9 is refused and 8.0 accepted.
  return FirmwareHas(__func__, version, {Above(7)}, "Unsupported FEC firmware!");
}

bool isFirmwareWithBBCRSupport(std::string_view version) {
  // 8.3.1 and 8.4 pass, 8.3.0 does not. Plain 8.3 is refused too, as it ends undecided.
  return FirmwareHas(__func__, version, {Compare(8), Compare(3), Above(0)},
                     "Unsupported BBCR firmware!");
}

bool isFirmwareWithDPortSupport(std::string_view version) {
  return FirmwareHas(__func__, version, {Compare(8), Above(4)}, "Unsupported firmware!");
}

bool isFirmwareWithTemperatureReadSupport(std::string_view version) {
  // The last step accepts zero, so its effect is to demand a third number after 6.6: 6.6.0 passes,
  // 6.6 does not.
  return FirmwareHas(__func__, version, {Compare(6), Compare(6), AtLeast(0)});
}

bool isFCoELinkStatsSupport(std::string_view version) {
  // 5.2 passes because it may end there, while 5.1 falls below the floor and a bare 5 ends
  // undecided.
  return FirmwareHas(__func__, version, {Compare(5), MayEnd(NextIfAtLeast(2)), AtLeast(0)});
}

bool isFirmwareWithEdcUpdateSupport(std::string_view version) {
  return FirmwareHas(__func__, version, {AboveOrNext(4), AboveOrNext(4), Compare(4), AtLeast(9)});
}

bool isLinuxIOCTLModuleOnlyDriverVersion(std::string_view version) {
  const bool result = Contains(version, "ioctl");
  Trace("isLinuxIOCTLModuleOnlyDriverVersion: return %s", result ? "true" : "false");
  return result;
}

bool isLoopbackEnabledLinuxFCoEDriver(std::string_view version) {
  return Version(__func__, version, kDriverDelimiters)
      .Passes({MayEnd(Compare(8)), MayEnd(NextIfAtLeast(3)), MayEnd(Compare(0)), MayEnd(Compare(6)),
               MayEnd(Compare(5)), AtLeast(4)});
}

bool isSLESDrvWithStatsSupport(std::string_view version) {
  // If no earlier number exceeds its threshold, a sixth one is required: 9.4.1.10.10.3 passes and
  // 9.4.1.10.10.2 does not.
  return Version(__func__, version, kDriverDelimiters)
      .Passes({AboveOrNext(9), AboveOrNext(4), AboveOrNext(1), AboveOrNext(10), AboveOrNext(10),
               Above(2)});
}

bool isRHELDrvWithStatsSupport(std::string_view version) {
  return Version(__func__, version, kDriverDelimiters)
      .Passes({AboveOrNext(9), AboveOrNext(4), AboveOrNext(1), AboveOrNext(11), AboveOrNext(5),
               Above(3)});
}

bool isImprovedInboxPhase2DriverVersion(std::string_view text) {
  const Version version(__func__, CleanStr3(text), kDriverDelimiters);
  // The sixth number has two meanings. As the last one it must exceed 4, so 8.8.3.0.5.5 passes.
  // With a seventh behind it, it accepts only above 8 and otherwise defers, so 8.8.3.0.5.5.4 is
  // refused by the seventh.
  const Step sixth = version.size() > 6 ? AboveOrNext(8) : Above(4);
  return version.Passes({AboveOrNext(8), AboveOrNext(8), Compare(3), MayEnd(Compare(0)),
                         MayEnd(Compare(5)), sixth, Above(4)});
}

bool isLinuxDriverWithSupportedSpeed(std::string_view text) {
  const Version version(__func__, text, kDriverDelimiters);
  // After a third number of 7, a zero in fourth place defers to the fifth: 8.2.7.0.48 passes and
  // 8.2.7.0.47 does not. Otherwise the fourth must itself be above 0, as in 8.2.6.1.
  const Step fourth = version.Has(2, 7) ? AboveOrNext(0) : Above(0);
  return version.Passes({AboveOrNext(8), AboveOrNext(8), AboveOrNext(7), fourth, Above(47)});
}

bool isLinuxDriverWithDPortSupport(std::string_view version) {
  return Version(__func__, version, kDriverDelimiters)
      .Passes({AboveOrNext(8), AboveOrNext(8), Compare(7), Compare(0), AboveOrNext(8), AtLeast(0)});
}

bool isEsxDriverWithSupportedSpeed(std::string_view version) {
  return Version(__func__, version, ".").Passes({Above(3)});
}

bool isFlashFixedLinuxVersion(std::string_view version) {
  // The first number is just a floor and the second decides: 6.3 passes, 6.2 does not.
  return Version(__func__, version, ".").Passes({NextIfAtLeast(6), Above(2)});
}

bool IsVmwareDriverVersion(std::string_view version) {
  return Contains(version, "-vm") || Contains(version, "vmw");
}

bool isVMwareSpecificInboxDriver(std::string_view version) {
  if (!IsVmwareDriverVersion(version)) return false;
  const auto fields = Split(version, ".- ");
  for (const std::string& field : fields) {
    Trace("isVMwareSpecificInboxDriver: pVersionString=%s", field.c_str());
  }
  // The third field is tested at its third and fourth characters, as in "0033". Its length is
  // checked first because `substr` throws when it starts past the end.
  return FieldsMatch(
      fields,
      {BeginsWith<'7'>, [](std::string_view field) { return field.starts_with("08"); },
       [](std::string_view field) { return field.size() >= 4 && field.substr(2, 2) == "33"; },
       BeginsWith<'1'>});
}

int countTokenDriverVersion(std::string_view version) {
  return static_cast<int>(Split(CleanStr3(version), ".").size());
}

bool isWindowsFCoEDriverWithResetDisableSupport(std::string_view text, bool early_build) {
  const std::string version = CleanStr3(text);
  // Accepted whatever `early_build` says; without it the rule below would demand a build above 45.
  if (version == "9.1.9.39") return true;
  return Version(__func__, version, kWindowsDelimiters)
      .Passes({MayEnd(Compare(9)), Compare(1), Compare(9), Above(early_build ? 38 : 45)});
}

bool isWindowsServerFECImplDriverVersion(std::string_view version) {
  return FieldsMatch(Split(CleanStr3(version), kWindowsDelimiters),
                     {IsNumber<9>, IsNumber<1>, IsNumber<11>, IsNumber<24, 27, 28>});
}

bool isWindowsLegacyDriver(std::string_view version) {
  const auto has_build = [](std::string_view build) {
    // Guards the two characters that the trace reads.
    if (build.size() < 2) return false;
    Trace("Build version=%c%c\n", build[0], build[1]);
    return true;
  };
  const auto fields = Split(version, kWindowsDelimiters);
  // FieldsMatch accepts short versions, so the minimum is set here: 9.1 is refused, while 9.1.4
  // passes without a build.
  return fields.size() >= 3 &&
         FieldsMatch(fields, {BeginsWith<'9'>, BeginsWith<'1'>, BeginsWith<'4'>, has_build});
}

bool isWindowsServer2k8InboxDriver(std::string_view version) {
  const auto is_inbox_build = [](std::string_view build) {
    return build.size() >= 2 && (build[0] == '5' || build[0] == '6');
  };
  return FieldsMatch(Split(version, kWindowsDelimiters),
                     {BeginsWith<'9'>, BeginsWith<'1'>, BeginsWith<'4'>, is_inbox_build});
}

bool isLinuxZdmApiWithEdcUpdateSupport(std::string_view version) {
  // What comes before the number in each token: "V4.00 build25-1".
  static constexpr struct {
    const char* name;
    size_t prefix;
  } kTokens[] = {{"Major version", 0},
                 {"Minor version", 0},
                 {"build token", sizeof "build" - 1},
                 {"special build number", 0}};
  // `substr(1)` below drops the leading "V" and would throw on an empty text.
  if (version.empty()) return false;
  std::vector<int> numbers;
  for (const std::string& token : Split(version.substr(1), "-. ")) {
    // Keeps the index into kTokens in range when the text has more than four tokens.
    if (numbers.size() == std::size(kTokens)) break;
    const auto& [name, prefix] = kTokens[numbers.size()];
    Trace("isLinuxZdmApiWithEdcUpdateSupport: %s=%s", name, token.c_str());
    // Skips the five letters of "build", so "build25" yields 25. The minimum keeps a shorter token
    // from making `substr` throw.
    numbers.push_back(LeadingInteger(token.substr(std::min(prefix, token.size()))));
  }
  // "V4.00 build25-1" ties three times and passes on its last 1. "V4.00 build25" ends undecided
  // and is refused, while "V4.00 build26" passes at once.
  return Version(__func__, numbers)
      .Passes({MayEnd(Compare(4)), MayEnd(NextIfAtLeast(0)), Compare(25), AtLeast(1)});
}

bool isLinux24Kernel(std::string_view release) {
  const Version version(__func__, release, ".");
  // Both numbers must be equal, not just high enough, so 2.6 is not taken for 2.4.
  const bool result = version.Has(0, 2) && version.Has(1, 4);
  Trace("isLinux24Kernel: %s", result ? "True" : "False");
  return result;
}

bool isMaxBiDiSupportedKernel(std::string_view release) {
  // 2.6.32 passes and 2.6.31 does not; any release from 3 up passes on its first number.
  return Version(__func__, release, ".").Passes({Compare(2), Compare(6), AtLeast(32)});
}

int getVersion(std::string& version) {
  // Summed in 64 bits so that large numbers cannot overflow, then clamped to the return type.
  // 8.3.1 gives 12, which says that a version is present but does not order versions.
  int64_t sum = 0;
  for (const std::string& token : Split(version, " .\t\n")) sum += LeadingInteger(token);
  if (sum == 0) version = "N/A";
  return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace kavu
