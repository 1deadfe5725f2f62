/*
 * Carries out the waiting requests, each by changing one member of the configuration.
 * CmdLineModifyEDifCfg sends a request to SetNumber or SetText by its type, and these pick the
 * setter by group and member name. A setter hands EditEDifConfig a function that works on the list
 * of entries and returns nothing when the change is made, or a refusal with its code and text.
 * Each request has an edit of its own, so a refused one does not keep the next from being tried.
 */
#include "vport/edif/setters.h"

#include "frame/log.h"
#include "frame/status.h"
#include "vport/edif/edit_frame.h"
#include "vport/edif/group_edits.h"
#include "vport/edif/host_config.h"
#include "vport/edif/rekey_rules.h"
#include "vport/edif/requests.h"
#include "vport/edif/syntax.h"

namespace kavu {
namespace {

using enum EDifKind;

// Counts as the current number of a member that is missing or commented out, so asking for 60 then
// is answered as no change.
constexpr int kAbsentKeyValue = 60;

// A member that is commented out is as good as absent: the daemon does not read it.
bool InForce(const EDifConfigList& list, EDifPosition position) {
  // The position is tested first, since an empty one must not index the list.
  return position && list[*position].active();
}

// Handed to ReadRekeyTimes for times that are missing; both halves hold the same minimums.
constexpr AbsentTimes kUsualTimes = {{kMinReauthTime, kMinRekeyTime},
                                     {kMinReauthTime, kMinRekeyTime}};

// What sets one time member apart from another. SetTime holds the steps they share, so a new time
// needs a rule here and an entry in the loop of SetNumber.
struct TimeRule {
  const char* key;
  const char* title;
  int minimum;
  // Lets 0 past `minimum`; `is_valid` still has its say on it.
  bool takes_zero;
  // The limit is written out in the text, so a change of `minimum` has to be made there too.
  const char* too_low;
  const char* no_place = kEDifUnreadableText;
  const char* after_unchanged = "";
  AbsentTimes absent = kUsualTimes;
  // Each rule must name one: left out it would be null, and SetTime calls it without a test.
  bool (*is_valid)(int seconds, const RekeyTimes& times);
};

constexpr TimeRule kReauthRule = {
    .key = kReauthTimeKey,
    .title = "reauth time",
    .minimum = kMinReauthTime,
    .takes_zero = true,
    .too_low = "Reauth time must be greater than or equal 86400!",
    .no_place = "Unable to add reauth time to config!",
    .is_valid = IsValidReauthTime,
};

constexpr TimeRule kRekeyRule = {
    .key = kRekeyTimeKey,
    .title = "rekey time",
    .minimum = kMinRekeyTime,
    .takes_zero = true,
    .too_low = "Rekey time must be equal 0 or greater or equal 28800 secs!",
    .after_unchanged = "\n",
    .is_valid = IsValidRekeyTime,
};

// Zero gets no exception here, so it is too low unless the limits are lifted. Only the `limited`
// half of `absent` is given; the other keeps the defaults of AbsentTimes.
constexpr TimeRule kJitterRule = {
    .key = kJitterKey,
    .title = "reauth rekey jitter time",
    .minimum = kMinJitterTime,
    .takes_zero = false,
    .too_low = "Reauth rekey jitter time must be greater or equal 1800 secs!",
    .absent = {.limited = kUsualTimes.limited},
    .is_valid = IsValidJitterTime,
};

int SetTime(const TimeRule& rule, const std::string& group, int seconds) {
  const auto change = [&](EDifConfigList& list) -> EDifRefusal {
    // Read before a missing member can be inserted, so that it is still judged by `rule.absent`.
    const RekeyTimes times = ReadRekeyTimes(list, group, rule.absent);
    // With a minimum of 28800, 3600 is refused and 0 goes on if the rule takes zero. Lifted limits
    // let every number past this test, though not past `is_valid`.
    if (!times.lifted && seconds < rule.minimum && !(seconds == 0 && rule.takes_zero)) {
      return NotApplied(rule.too_low);
    }
    EDifPosition position = configSearchGroupEntry(list, group, rule.key, kRekey);
    // Only an active member can be unchanged; a commented-out one with the same number goes on to
    // be set.
    if (InForce(list, position) && list[*position].number() == seconds) {
      return Failure(kEDifNotApplied, "Config change not detected (%d secs)%s", seconds,
                     rule.after_unchanged);
    }
    if (!position) position = InsertRekeyMember(list, group, rule.key);
    if (!position) return NotApplied(rule.no_place);
    // By now the member may have been inserted, and a refusal does not take it out again, so the
    // list of a refused change is not fit to be written.
    if (!rule.is_valid(seconds, times)) {
      return Failure(kEDifNotApplied, "Invalid %s (%d secs)!", rule.title, seconds);
    }
    CoreConfigSetInteger(list[*position], seconds);
    return std::nullopt;
  };
  return EditEDifConfig(change,
                        {.unwritable = NotApplied("Unable to apply change to config file!")});
}

EDifRefusal Store(EDifConfigEntry& entry, const std::string& text) {
  if (CoreConfigSetString(entry, text)) return std::nullopt;
  return NotApplied();
}

// Built anew for each edit, because the text contains the path that EDifConfigFile gives at that
// moment.
EDifFileFailures NamingTheFile() {
  return {.unreadable = Failure(kEDifUnreadable, kEDifReadErrorFormat, EDifConfigFile().c_str())};
}

// Looks for a place by the key itself first and falls back on the opening brace of the section.
// The new entry has no text yet. The result relies on configInsert putting it right behind the
// anchor: anchor 12 gives 13.
EDifPosition InsertProposal(EDifConfigList& list, const std::string& key) {
  EDifPosition anchor = configGetEncryptionAlgorithmGroupIndex(list, key, kAlgorithm);
  if (!anchor) anchor = configGetEncryptionAlgorithmGroupIndex(list, "{", kAlgorithms);
  if (!anchor) return std::nullopt;
  configInsert(list, *anchor, key, kAlgorithm, EDifType::kString);
  return *anchor + 1;
}

std::optional<int> SetNumber(const EConfigParameter& node) {
  const std::string& group = node.group_name;
  // No result, rather than a refusal: ServeEConfigParameters then keeps the result of an earlier
  // request, or kEDifRefused if there was none.
  if (!CoreIsRekeyMemberGroupStr(group)) return std::nullopt;
  if (SameWord(node.name, kKeySizeKey)) return CmdLineEDifConfigSetKeySize(group, node.ivalue);
  // The times must be caught before the general setter below, which knows no minimum and no rule
  // for them.
  for (const TimeRule* rule : {&kReauthRule, &kRekeyRule, &kJitterRule}) {
    if (SameWord(node.name, rule->key)) return SetTime(*rule, group, node.ivalue);
  }
  return CmdLineEDifConfigSetKeyValue(group, node.name, node.ivalue);
}

int SetText(const EConfigParameter& node) {
  // Comes first, so that a secret is stored without passing the trace below.
  if (CoreIsSharedSecretGroupStr(node.group_name)) {
    return CmdLineEDifConfigSetSharedSecretKey(node.svalue);
  }
  Trace("CmdLineModifyEDifCfg: svalue=%s", ShownValue("", node.name, node.svalue).c_str());
  if (SameWord(node.name, kDirectChildKey)) {
    return CmdLineEDifConfigSetIKEAuthDirectChildKey(node.svalue);
  }
  if (CoreIsAlgorithmConfigGroupMemberStr(node.name)) {
    return CmdLineEDifConfigSetGMacEncryption(node.group_name, node.name, node.svalue);
  }
  return ModifyEDifCfgString(node.group_name, node.group_id, node.name, node.svalue);
}

}  // namespace

int CmdLineModifyEDifCfg() {
  return ServeEConfigParameters([](const EConfigParameter& node) {
    Trace("CmdLineModifyEDifCfg: Group=%s Name=%s", node.group_name.c_str(), node.name.c_str());
    // SetText gives a plain number that is turned into an optional here, so only SetNumber can
    // leave a request without a result.
    return node.type == EConfigType::kNumber ? SetNumber(node) : SetText(node);
  });
}

int CmdLineEDifConfigSetReauthTime(const std::string& group, int seconds) {
  return SetTime(kReauthRule, group, seconds);
}

int CmdLineEDifConfigSetRekeyTime(const std::string& group, int seconds) {
  return SetTime(kRekeyRule, group, seconds);
}

int CmdLineEDifConfigSetReauthRekeyJitterTime(const std::string& group, int seconds) {
  return SetTime(kJitterRule, group, seconds);
}

int CmdLineEDifConfigSetKeySize(const std::string& group, int bits) {
  const auto change = [&](EDifConfigList& list) -> EDifRefusal {
    const EDifPosition position = FindGroupMember(list, group, kKeySizeKey, kRekey);
    if (!position) return NotApplied();
    EDifConfigEntry& entry = list[*position];
    // A member in any other form is left alone, and none is inserted. The number is not compared
    // with the present one, so setting the same size again counts as a change.
    if (entry.type != EDifType::kInteger || !entry.active()) return NotApplied();
    CoreConfigSetInteger(entry, bits);
    return std::nullopt;
  };
  return EditEDifConfig(change, NamingTheFile());
}

int CmdLineEDifConfigSetKeyValue(const std::string& group, const std::string& key, int value) {
  return EditEDifConfig([&](EDifConfigList& list) -> EDifRefusal {
    EDifPosition position = FindGroupMember(list, group, key, kRekey);
    const int current = InForce(list, position) ? list[*position].number() : kAbsentKeyValue;
    // A missing member is inserted only if the group has a place that configGetRekeyGroupIndex
    // finds by the key.
    if (!position && configGetRekeyGroupIndex(list, key, kRekey, group)) {
      position = InsertRekeyMember(list, group, key);
    }
    if (!position) return NotApplied(kEDifNoDataText);
    if (value == current) {
      return Failure(kEDifNotApplied, "Config change not detected (%s=%d)\n", key.c_str(), value);
    }
    // An outcome with kOk ends the edit with success but stores nothing. It comes after the other
    // tests, so -5 for a member without a place is still refused.
    if (value < 0) return Outcome{.result = kOk};
    CoreConfigSetInteger(list[*position], value);
    return std::nullopt;
  });
}

int ModifyEDifCfgString(const std::string& group, EDifKind kind, const std::string& key,
                        const std::string& text) {
  const auto change = [&](EDifConfigList& list) -> EDifRefusal {
    const EDifPosition position = FindGroupMember(list, group, key, kind);
    if (!position) return NotApplied();
    EDifConfigEntry& entry = list[*position];
    // Applies to every string member, not only to those of remotes. The search is not told which
    // member is being changed. It runs before the test for an active entry, so a duplicate is
    // reported even for a commented-out member.
    if (entry.type == EDifType::kString && configFindDuplicateStringValue(list, text, kRemote)) {
      return Failure(kEDifRefused, "Duplicate remote port (%s %s=%s)!", group.c_str(), key.c_str(),
                     ShownValue(group, key, text).c_str());
    }
    if (!entry.active()) return NotApplied();
    // A number gives way to a word too: "yes" read as a number would turn `load` off.
    return Store(entry, text);
  };
  return EditEDifConfig(change, NamingTheFile());
}

int CmdLineEDifConfigSetIKEAuthDirectChildKey(const std::string& text) {
  return EditEDifConfig([&](EDifConfigList& list) -> EDifRefusal {
    EDifPosition position = configSearchGroupEntry(list, kFirstRekeyGroup, kDirectChildKey, kRekey);
    // A missing or commented-out member counts as "false", so setting "false" then is answered as
    // no change.
    const std::string current = InForce(list, position) ? list[*position].text() : "false";
    if (!position) position = InsertRekeyMember(list, kFirstRekeyGroup, kDirectChildKey);
    if (!position) return NotApplied(kEDifUnreadableText);
    if (SameWord(text, current)) {
      return Failure(kEDifNotApplied, "Config change not detected (%s)", text.c_str());
    }
    return Store(list[*position], text);
  });
}

int CmdLineEDifConfigSetGMacEncryption(const std::string& section, const std::string& key,
                                       const std::string& proposal) {
  // Refused before the configuration is opened, hence reported directly instead of through the
  // edit.
  if (proposal.empty()) {
    return ReportFailure(kEDifRefused, "Invalid  GMac encryption. Command aborted!");
  }
  return EditEDifConfig([&](EDifConfigList& list) -> EDifRefusal {
    EDifPosition position = configSearchSectionEntry(list, section, key, kAlgorithm);
    // A commented-out proposal does not count as set: even the same text is stored again.
    if (InForce(list, position) && SameWord(list[*position].text(), proposal)) {
      return Failure(kEDifNotApplied, "Config change not detected (%s=%s)", key.c_str(),
                     proposal.c_str());
    }
    if (!position) position = InsertProposal(list, key);
    if (!position) return NotApplied(kEDifUnreadableText);
    return Store(list[*position], proposal);
  });
}

int CmdLineEDifConfigSetSharedSecretKey(const std::string& secret) {
  Trace("CmdLineEDifConfigSetSharedSecretKey: Setting the shared secret");
  return EditEDifConfig([&](EDifConfigList& list) {
    const EDifPosition position = FindOrInsertSecret(list);
    // Without a position there is no group to hold the secret, so the section is created with the
    // secret already in it.
    return position ? Store(list[*position], secret) : InsertSecretSection(list, secret);
  });
}

// Tries the member itself, then a "=" entry of the first group as anchor, then its opening brace;
// an empty result tells the caller that the group is missing. An added entry, at 8 for anchor 7,
// has no text until the caller stores one.
EDifPosition FindOrInsertSecret(EDifConfigList& list) {
  if (const auto position = configSearchGroupEntry(list, kFirstSecretGroup, kSecretKey, kSecret)) {
    return position;
  }
  EDifPosition anchor = configGetSharedSecretGroupIndex(list, "=", kSecret, kFirstSecretGroup);
  if (!anchor) anchor = configGetSharedSecretGroupIndex(list, "{", kSecret, kFirstSecretGroup);
  if (!anchor) return std::nullopt;
  configInsert(list, *anchor, kSecretKey, kSecret, EDifType::kString);
  return *anchor + 1;
}

}  // namespace kavu
