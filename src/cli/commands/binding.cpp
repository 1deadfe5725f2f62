// Persistent target binding.
#include "persist/binding.h"

#include "cli/family.h"
#include "frame/log.h"
#include "inventory/targets.h"
#include "persist/binding_report.h"
#include "persist/stored_data.h"
#include "persist/target_items.h"
#include "persist/unbinding.h"

namespace kavu {
namespace {

// Parses "-p" and shows, sets, saves or removes the persistent bindings of targets. ParseOperation
// looks at word 2 and raises the flag of one operation, and kActions picks its handler by that
// flag. Explicit bindings are collected as target items during parsing, applied and saved by Bind,
// and the list is freed by the branch's release step.
constexpr size_t kFirstGroup = 2;
// A group is node name, port name, port ID and target ID, so the first one takes words 2 to 5 and
// the next one words 6 to 9.
constexpr size_t kGroupSize = 4;
constexpr int kBadBindingName = 130;

// Each value is read into a local item, and the item joins the list last, so a group with a bad
// word adds nothing. Groups before it stay in the list until it is released.
int ParsePBParameters(const std::string& node, const std::string& port, const std::string& port_id,
                      const std::string& id) {
  if (node.empty() || port.empty() || port_id.empty() || id.empty()) {
    return Refuse(kBadBindingName, kInvalidWwpnText);
  }
  TargetItem item;
  if (const int code = TakeWwn(node, item.node_name, kInvalidWwnnText, kBadBindingName))
    return code;
  if (const int code = TakeWwn(port, item.port_name, kInvalidWwpnText, kBadBindingName))
    return code;
  if (const int code = TakePortId(port_id, item.port_id, "", kInvalidPortId)) return code;
  if (const int code = TakeTargetId(id, item.id)) return code;
  Trace("ParsePBParameters: Adding WWNN=%s WWPN=%s ID=%d Type=%d", node.c_str(), port.c_str(),
        item.id, 0);
  const int code = AddTargetItemToList(item);
  return code == kOk ? kOk : Refuse(code, "Error: Dupplicate target ID!");
}

int ParseUnbind(const Words& words) {
  command.bRemovePersistentBinding = true;
  // Word 3 says what to unbind, either "all" or a node name, so at least four words are needed:
  // "-p 0 remove all".
  if (words.count() <= 3) return Refuse(kRefuseMissingInput);
  command.bAllTarget = words.Is(3, "all");
  if (!command.bAllTarget) RetrieveTargetWWNN(words[3]);
  return 0;
}

int ParseBindAll(const Words& words) {
  if (words.count() <= 3) return Refuse(kRefuseMissingInput);
  command.bAutoSetPersistentBinding = words.Is(3, "all");
  return command.bAutoSetPersistentBinding ? 0 : RefuseWord(words[3]);
}

int ParseBindings(const Words& words) {
  command.bSetPersistentBinding = true;
  // Explicit bindings belong to one port. The row for them in kActions accordingly has no handler
  // for all adapters.
  if (command.bAllHBA) return Refuse(0);
  if (!HasWholeGroups(words, kFirstGroup, kGroupSize)) return Refuse(kRefuseMissingInput);
  return ForEachGroup(words, kFirstGroup, kGroupSize, [&](size_t at) {
    return ParsePBParameters(words[at], words[at + 1], words[at + 2], words[at + 3]);
  });
}

// Keywords are tried first; any other word 2 is taken as the node name that starts a list of
// bindings.
ParseResult ParseOperation(const Words& words) {
  if (words.Is(2, "remove unbind")) return ParseUnbind(words);
  if (words.Is(2, "bind")) return ParseBindAll(words);
  command.bViewPersistentBinding = words.Is(2, "info view");
  return command.bViewPersistentBinding ? 0 : ParseBindings(words);
}

constexpr CommandWord kWords[] = {
    {.forms = "-p /p",
     .flag = &CommandState::bPersistentBinding,
     .discovers_targets = true,
     .min_count = 3,
     .adapter = AdapterForm::kAny,
     .bad_adapter = kRefuseAllAdapters,
     .tail = ParseOperation},
};

// Null stands for all ports.
int Unbind(const DeviceRecord* port) {
  // The store is checked before anything is changed, and a nonzero answer ends the command with
  // that code. Bind does the same.
  if (const int refusal = NeedsPlainStore()) return refusal;
  if (!command.bAllTarget) return UnbindSingleTarget(port, command.targetWWNodeName);
  return port ? UnbindAllTargetsSpecificHBA(port) : UnbindAllTargetsAllHBAs();
}

int Bind(const DeviceRecord& port) {
  if (const int refusal = NeedsPlainStore()) return refusal;
  const int result = updateBindingEntriesFromCmdLine(&port, BindsByPortName(port));
  // Entries are saved just when the update gave kOk; the other outcomes return with nothing saved
  // by this function.
  if (result == kOk) return saveTargetData(&port);
  if (result == kNoBinding) return ReportFailure(result, "Unable to find selected target(s)!");
  return Report(BindingsRefused(port, result));
}

// These rows are chosen by flag, not by operation. The parser raises at most one of the four flags
// for a command, so no two rows compete.
constexpr Action kActions[] = {
    {.when = &CommandState::bViewPersistentBinding,
     .port = [](DeviceRecord& port) { return DisplayTargetPersistBinding(&port); },
     .all = [] { return DisplayTargetPersistBinding(nullptr); }},
    {.when = &CommandState::bRemovePersistentBinding,
     .port = [](DeviceRecord& port) { return Unbind(&port); },
     .all = [] { return Unbind(nullptr); }},
    {.when = &CommandState::bAutoSetPersistentBinding,
     .port = [](DeviceRecord& port) { return AutoConfigureTargetPersistentBinding(&port); },
     .all = AutoConfigureTargetPersistentBindingAllHBAs},
    {.when = &CommandState::bSetPersistentBinding, .port = Bind},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bPersistentBinding,
     .needs = NeedsStandardDriver,
     .actions = kActions,
     .otherwise = EndUnhandled,
     .release = FreeTargetItemList},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
