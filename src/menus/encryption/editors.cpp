/*
 * Holds the question-and-answer dialogues that change one configuration value each, plus one that
 * only prints. The public functions at the end hand an editing function to WithEDifConfig or
 * ShowEDifConfig, which supply the list it works on. An editing function finds its entry, asks
 * until the answer is valid, stops early if nothing would change, and otherwise passes the entry's
 * position to CommitNumber or CommitText. The three time dialogues share EditTime and differ only
 * in the TimeEditor table they give it.
 */
#include "menus/encryption/editors.h"

#include <climits>

#include "frame/format.h"
#include "frame/input.h"
#include "frame/numbers.h"
#include "frame/status.h"
#include "frame/text.h"
#include "menus/encryption/editor_frame.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "vport/edif/group_edits.h"
#include "vport/edif/rekey_rules.h"
#include "vport/edif/setters.h"
#include "vport/edif/syntax.h"

namespace kavu {
namespace {

constexpr size_t kMaxDigits = 7;
// Used for the mask in EditSecret, so that an absent secret and an empty one look the same.
constexpr size_t kMaskWithoutSecret = 10;
constexpr int kAssumedReauthTime = 88600;
constexpr char kInvalidInputLine[] = "Invalid input!\n";

// Searches the first rekey group alone, so the editors below leave any later rekey group as it is.
EDifPosition FindRekeyMember(const EDifConfigList& list, const char* key) {
  return FindGroupMember(list, kFirstRekeyGroup, key, EDifKind::kRekey);
}

// The top-level members are found whatever their group is called.
EDifPosition FindTopMember(const EDifConfigList& list, const char* key) {
  return configSearchGroupEntry(list, key, key, EDifKind::kAuthEls);
}

// Leaves the member's own range to the caller, which can then word the refusal itself and, for the
// times, let 0 through.
std::optional<int> AskAnyNumber(const std::string& text, int fallback) {
  return AskNumber({.text = text,
                    .fallback = fallback,
                    .digits = kMaxDigits,
                    .max = INT_MAX,
                    .refusal = kCheckInputLine});
}

// Whether the answer is the word or its first letter.
bool Means(std::string_view answer, std::string_view word) {
  // For the word "yes" both "yes" and "y" pass, but "ye" does not: only the whole word and its
  // first letter are compared.
  return SameWord(answer, word) || SameWord(answer, word.substr(0, 1));
}

// An inactive entry does not count even when its text matches, so entering the shown value again
// still leads to a commit that writes it.
bool IsInForce(const EDifConfigEntry& entry, const std::string& value) {
  return entry.active() && SameWord(entry.text(), value);
}

// Asks until an answer is valid. `refuse` says why one is not.
std::optional<std::string> AskWord(const char* question, const EDifConfigEntry& entry,
                                   bool (*is_valid)(std::string_view),
                                   void (*refuse)(const std::string&)) {
  const TextPrompt prompt = {.text = Format("%s [%s]: ", question, ShownText(entry.text()).c_str()),
                             .unreadable = kInvalidInputLine};
  // An empty line yields the entry's present text, which is_valid tests like typed text. A bad
  // value already in the file is therefore refused until the user types a good one.
  while (const auto answer = AskText(prompt, entry.text())) {
    if (is_valid(*answer)) return answer;
    refuse(*answer);
  }
  // Reached only when AskText gives nothing. The prompt is not secret, so that means the end of
  // input, and the callers turn it into VUMO_QUIT.
  return std::nullopt;
}

int EditLoad(EDifConfigList& list) {
  const EDifPosition position = FindTopMember(list, kLoadKey);
  if (!position) return SayMissing("Load parameter not found, command aborted!");
  MenuPrint(
      "\nNotes: Enter [Y]es to enable Quillane or [N]o to disable Quillane.\n"
      "       Enter an integer value [1-n] to increase the strongSwan plug-in\n"
      "       priority for Quillane (1 = highest priority).\n");
  // The answer stays text even when it is a priority, and it is stored as typed: "y" is written as
  // "y", not as "yes". The bound of 1 keeps out 0.
  const auto answer = AskWord(
      "Enter config load option", list[*position],
      [](auto word) { return Means(word, "yes") || Means(word, "no") || CheckNumber(word) >= 1; },
      [](auto& word) { MenuPrint("Invalid config load option (%s)!\n", ShownText(word).c_str()); });
  if (!answer) return VUMO_QUIT;
  if (IsInForce(list[*position], *answer)) {
    MenuPrint("Config change not detected (load=%s)\n", ShownText(*answer).c_str());
    return kOk;
  }
  MenuPrint("Applying config load setting (%s)...\n", ShownText(*answer).c_str());
  CommitText(list, *position, *answer,
             {.failure = Format("Unable to update config (load=%s)!", ShownText(*answer).c_str())});
  return kOk;
}

// Changes nothing in the list, which is why it can run under ShowEDifConfig, even on a file that
// must not be changed.
int ShowVmware(EDifConfigList& list) {
  const EDifPosition position = FindTopMember(list, kVmwareKey);
  if (!position) return SayMissing("vmware parameter not found, command aborted!");
  MenuPrint("\nNotes: This parameter is read-only and cannot be modified.\n");
  MenuPrint("vmware: %s\n", ShownText(list[*position].text()).c_str());
  return kOk;
}

int EditDirectChild(EDifConfigList& list) {
  const EDifPosition position = FindRekeyMember(list, kDirectChildKey);
  if (!position) return SayMissing("IKE auth child direct parameter not found, command aborted!");
  MenuPrint(
      "\n\tNotes: Set to true if create child SA exchange should\n"
      "\t       not be used for initial SA creation and reauths.\n");
  // Follows the steps of EditLoad, but takes no numbers. Here too the short form is stored as
  // typed, so "t" goes into the file as "t".
  const auto answer = AskWord(
      "Enter ike auth direct child option", list[*position],
      [](auto word) { return Means(word, "true") || Means(word, "false"); },
      [](auto&) { MenuPrint(kCheckInputLine); });
  if (!answer) return VUMO_QUIT;
  if (IsInForce(list[*position], *answer)) {
    MenuPrint("Config change not detected (%s)\n", ShownText(*answer).c_str());
    return kOk;
  }
  MenuPrint("Modifying ike auth direct child setting to '%s'...\n", ShownText(*answer).c_str());
  CommitText(list, *position, *answer);
  return kOk;
}

int EditKeySize(EDifConfigList& list) {
  const EDifPosition position = FindRekeyMember(list, kKeySizeKey);
  if (!position) return SayMissing(kEDifNoDataText);
  const int current = list[*position].number();
  MenuPrint("\nNotes: Key size must be 128 or 256\n");
  std::optional<int> bits;
  // Ends in two ways: a valid size leaves bits set, the end of input leaves it empty, and the test
  // after the loop tells them apart. An empty line submits the current size, which has to pass the
  // same check.
  while ((bits = AskAnyNumber(WithDefault("Enter new key size ", current), current))) {
    if (IsValidKeySize(*bits)) break;
    MenuPrint("Error: Key size must be 128 or 256!\n");
  }
  if (!bits) return VUMO_QUIT;
  if (*bits == current) {
    MenuPrint("Config change not detected (Key size=%d)\n", current);
    return kOk;
  }
  MenuPrint("Applying new key size (%d)...\n", *bits);
  CommitNumber(list, *position, *bits,
               {.failure = Format("Unable to update config (Key size=%d)!", *bits)});
  return kOk;
}

int EditSecret(EDifConfigList& list) {
  // The position is empty when the list has no place for a secret. In that case the secret goes
  // through AddEDifCfgSharedSecretGroup instead of CommitText.
  const EDifPosition position = FindOrInsertSecret(list);
  const size_t length = position ? list[*position].text().size() : 0;
  // Takes the secret's place in the brackets: a secret of 16 characters shows 16 asterisks.
  const std::string mask(length == 0 ? kMaskWithoutSecret : length, '*');
  MenuPrint("\nNotes: Press spacebar to clear the current shared secret key\n");
  const auto secret =
      AskText({.text = Format("Enter new shared secret key [%s]: ", mask.c_str()), .secret = true});
  // AskText gives nothing both at the end of input and when the user abandons the prompt. This
  // test has to come first, because only the former may quit; the latter counts as no change.
  if (!secret && IsEndOfInput()) return VUMO_QUIT;
  if (!secret) {
    MenuPrint("\nConfig change not detected.\n");
    return kOk;
  }

  // An empty line keeps the secret of an existing entry. Without an entry the group is still
  // created, with a single space as its secret.
  if (secret->empty()) {
    MenuPrint(position ? "\nConfig change not detected.\n" : "\nAdding shared secret key ...\n");
    return position ? kOk : AddEDifCfgSharedSecretGroup(" ");
  }
  MenuPrint("\n");
  if (!position) return AddEDifCfgSharedSecretGroup(*secret);
  // Uses the default texts, so that no message composed here carries the secret.
  CommitText(list, *position, *secret);
  return kOk;
}

// Everything in which the reauth, rekey and jitter dialogues differ. EditTime holds the steps they
// share, so a change of wording or limits belongs in a table and a change of flow affects all
// three.
struct TimeEditor {
  const char* key;
  const char* title;
  // Shown in the brackets when the file has no such member.
  int when_absent;
  int when_empty;  // what an empty line means, whatever the brackets show
  // What ReadRekeyTimes is to use for times that the file lacks.
  AbsentTimes others;
  const char* no_group;
  bool misses_rekey_time = false;  // says so when that is absent
  const char* notes;
  const char* reminder;       // names the time that is shown above the question
  int RekeyTimes::*reminded;  // null for the edited time itself
  const char* question;
  // Gets the other times as well, since the limits depend on each other. By the notes of the
  // reauth dialogue, a rekey time of 50000 calls for a reauth time of at least 100000, so the
  // minimum of 86400 would not do.
  bool (*is_valid)(int seconds, const RekeyTimes& times);
  const char* after_invalid = "!";
  const char* verb = "Setting";  // for any time but 0
};

constexpr TimeEditor kReauthEditor = {
    .key = kReauthTimeKey,
    .title = "reauth time",
    .when_absent = 60600,
    .when_empty = kMinReauthTime,
    .others = {{.rekey = kMinRekeyTime}, {.rekey = kMinRekeyTime}},
    .no_group = "Reauth time parameter not found!",
    .misses_rekey_time = true,
    .notes =
        "      To disable re-authentication, set the reauth time to 0.\n"
        "      The reauth time minimum value is 86400 secs (24 hours).\n"
        "      The reauth time must be at least twice as much as the current rekey time.\n",
    .reminder = "Current rekey time",
    .reminded = &RekeyTimes::rekey,
    .question = "Enter new reauth time ",
    .is_valid = IsValidReauthTime,
    .verb = "Settings",
};

// The limit on a rekey time comes from the reauth time, so that is the time supplied when absent
// and shown as the reminder.
constexpr TimeEditor kRekeyEditor = {
    .key = kRekeyTimeKey,
    .title = "rekey time",
    .when_absent = 7200,
    .when_empty = kMinRekeyTime,
    .others = {.limited = {.reauth = kAssumedReauthTime}, .lifted = {.reauth = kMinReauthTime}},
    .no_group = "Rekey time parameter not found, command aborted!",
    .notes =
        "    The rekey time can be configured on either the initiator\n"
        "    or the target, but not both at the same time.\n"
        "    To keep the same key, set the rekey time to 0.\n"
        "    The minimum rekey time value is 28800 seconds (8 hours).\n",
    .reminder = "Current reauth time",
    .reminded = &RekeyTimes::reauth,
    .question = "Enter new rekey time ",
    .is_valid = IsValidRekeyTime,
};

// This limit needs both other times. By the notes, a reauth time of 90000 and a rekey time of
// 30000 leave 60000, so the longest jitter time is 59999.
constexpr TimeEditor kJitterEditor = {
    .key = kJitterKey,
    .title = "reauth rekey jitter time",
    .when_absent = 60,
    .when_empty = kMinJitterTime,
    .others = {.limited = {kAssumedReauthTime, kMinRekeyTime}},
    .no_group = "Reauth retry jitter time parameter not found!",
    .notes =
        "       The minimum reauth-rekey jitter time is 1800 seconds\n"
        "       The reauth-rekey jitter time must be less than reauth\n"
        "       time minus rekey times\n",
    .reminder = "Current reauth rekey jitter",
    .reminded = nullptr,
    .question = "Enter new reauth rekey jitter time",
    .is_valid = IsValidJitterTime,
    .after_invalid = "",
};

int EditTime(const TimeEditor& editor, EDifConfigList& list) {
  // Read before InsertRekeyMember runs, while the list is still as the file has it, so that an
  // entry added here cannot pass for a time from the file.
  const RekeyTimes times = ReadRekeyTimes(list, kFirstRekeyGroup, editor.others);
  EDifPosition position = FindRekeyMember(list, editor.key);
  // Has to be settled before the insertion too. Afterwards a position exists in either case, and
  // when_absent would not be used.
  const int current = position ? list[*position].number() : editor.when_absent;
  // The new entry goes into the list; CommitNumber is the step that writes it to the file.
  if (!position) position = InsertRekeyMember(list, kFirstRekeyGroup, editor.key);
  if (!position) return SayMissing(editor.no_group);
  // Only a notice: the dialogue goes on with the rekey time that ReadRekeyTimes supplied.
  if (editor.misses_rekey_time && !FindRekeyMember(list, kRekeyTimeKey)) {
    MenuPrint("Rekey time parameter not found!\n");
  }

  MenuPrint("\nNotes:\n%s", editor.notes);
  // The reauth table points at the rekey time and the rekey table at the reauth time. The jitter
  // table has a null pointer, which must not be applied to times, so the current value is shown
  // instead.
  const std::string prompt = Format("%s (%d secs)\n", editor.reminder,
                                    editor.reminded ? times.*editor.reminded : current) +
                             WithDefault(editor.question, current);
  // If neither 0 nor the minimum will do, nothing will, and there is no use in asking again.
  const bool hopeless = !editor.is_valid(0, times) && !editor.is_valid(editor.when_empty, times);
  // Enter submits when_empty, not the number in the brackets. With no rekey time in the file the
  // brackets show 7200, yet an empty line submits kMinRekeyTime.
  while (const auto seconds = AskAnyNumber(prompt, editor.when_empty)) {
    // Comes before the validity check, so keeping an active time ends the dialogue even if that
    // time would not pass. An inactive entry goes on to be checked and written.
    if (list[*position].active() && *seconds == current) {
      MenuPrint("Config change not detected (%d secs)\n", current);
      return kOk;
    }
    if (editor.is_valid(*seconds, times)) {
      MenuPrint("%s %s to %d secs...\n", *seconds == 0 ? "Setting" : editor.verb, editor.title,
                *seconds);
      CommitNumber(list, *position, *seconds);
      return kOk;
    }
    MenuPrint("Invalid %s (%d secs)%s\n", editor.title, *seconds, editor.after_invalid);
    // Gives up after one refusal, with nothing written.
    if (hopeless) return kOk;
  }
  return VUMO_QUIT;
}

}  // namespace

int EDifConfigLoadAuthElsGroupMenu() { return WithEDifConfig(EditLoad); }

int EDifConfigVMwareAuthElsGroupMenu() { return ShowEDifConfig(ShowVmware); }

int EDifConfigReauthTimeRekeyGroupMenu() {
  return WithEDifConfig([](auto& list) { return EditTime(kReauthEditor, list); });
}

int EDifConfigRekeyTimeRekeyGroupMenu() {
  return WithEDifConfig([](auto& list) { return EditTime(kRekeyEditor, list); });
}

// The one dialogue with its own text for a file that cannot be read.
int EDifConfigReauthRekeyJitterRekeyGroupMenu() {
  return WithEDifConfig([](auto& list) { return EditTime(kJitterEditor, list); },
                        "Unable to read config file!");
}

int EDifConfigIkeAuthDirectChildRekeyGroupMenu() { return WithEDifConfig(EditDirectChild); }

int EDifConfigKeySizeRekeyGroupMenu() { return WithEDifConfig(EditKeySize); }

int EDifConfigSharedSecretGroupMenu() { return WithEDifConfig(EditSecret); }

}  // namespace kavu
