#include "factory/operation.h"

#include <algorithm>

#include "flash/card_walk.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "frame/console.h"
#include "frame/file_name_text.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/log.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/flash_position.h"
#include "report/port_walk.h"
#include "xml/document.h"

namespace kavu {
namespace {

// A run over all adapters that served no port says so, in its own words if it has them; one that
// fails for it never ends in silence.
void SayNoneServed(const char* text, int result) {
  if (!text && result != kOk) text = kNoAdaptersText;
  if (text) vumoPrint("%s", text);
}

const FactoryVariant* FindVariant(const FactoryOperation& operation, AdapterFamily family) {
  for (const FactoryVariant& variant : operation.variants) {
    if (variant.families.Has(family)) return &variant;
  }
  return nullptr;
}

// "...ToHBAPort" becomes "...ToKesraHBAPort", and "...ToAllHBAs" "...ToAllKesraHBAs".
std::string VariantName(std::string name, const FactoryVariant& variant) {
  const size_t place = name.rfind("HBA");
  return place == std::string::npos ? name : name.insert(place, variant.tag);
}

bool Fits(const FactoryVariant& variant, const DeviceRecord& port, AdapterFamily family) {
  return variant.fits ? variant.fits(port) : ChipsOf(family).Has(port);
}

// What a port is refused with, if it is told: a refusal with 0 and no words of its own is not.
std::optional<Outcome> RefusalOf(const OnePortRules& rules, const DeviceRecord& port, int result) {
  if (rules.refusal) return rules.refusal(port, result);
  if (result == kOk) return std::nullopt;
  return NotSupportedOn(port, result);
}

// A refusal that fails says so, in the operation's own words if it has them.
int RefusePort(const OnePortRules& rules, const DeviceRecord& port, int result) {
  const std::optional<Outcome> refusal = RefusalOf(rules, port, result);
  return refusal ? PrintAlways(*refusal) : result;
}

int RunVariant(const OnePortRules& rules, const FactoryVariant& variant, const DeviceRecord& port,
               const FactoryJob& job) {
  const std::string name = VariantName(rules.name, variant);
  Trace("%s: Enter...", name.c_str());
  const int result = Fits(variant, port, job.family)
                         ? variant.work(port, job)
                         : RefusePort(rules, port, variant.refused.value_or(rules.refused));
  Trace("%s: returns %d..", name.c_str(), result);
  return result;
}

// The ports that a run over all adapters considers, before its filters.
std::vector<DeviceRecord*> Candidates(const FactoryVariant& variant, AdapterFamily family) {
  std::vector<DeviceRecord*> ports = SelectPorts(IsNotVirtualPort);
  if (!variant.tries_every_port) {
    std::erase_if(ports, [&](const DeviceRecord* port) {
      return !KindUnread(*port) && !Fits(variant, *port, family);
    });
  }
  return ports;
}

FactoryJob WithOwnFile(FactoryJob job, const DeviceRecord& port) {
  const std::string model = AsFileNameText(DisplayModel(port));
  job.path = PrefixFileName(job.path, Format("%s_%u_", model.c_str(), port.instance));
  return job;
}

int RunVariantOnAll(const FactoryOperation& operation, const FactoryVariant& variant,
                    const FactoryJob& job) {
  const AllPortsRules& rules = operation.all;
  const std::string name = VariantName(rules.name, variant);
  Trace("%s: Enter...", name.c_str());

  std::vector<DeviceRecord*> ports = Candidates(variant, job.family);
  std::erase_if(ports, [&](const DeviceRecord* port) {
    if (port->identity_unread) return false;  // named below
    if (rules.filters_ssdid && !PassesSsdidFilter(name, *port, job.ssdid)) return true;
    return !rules.every_port && !UpdatesFlash(CheckAdapterFlashUpdateStatus(*port, false));
  });
  if (ports.empty()) SayNoneServed(rules.no_match_text, rules.if_none);

  // The status blocks of all ports make the one status of one document, which names the ports
  // that failed.
  const bool one_document = output.bXmlOutPut && !variant.text_only && !ports.empty();
  AllPortsDocument document(one_document, true);
  // What the walk says of a port goes into that status, and only there: the document holds no
  // plain line.
  const auto say = [&](const Outcome& outcome) {
    one_document ? WriteFailureStatus(outcome) : PrintAlways(outcome);
  };
  const ResultTest succeeded = variant.succeeded ? variant.succeeded : rules.succeeded;
  int result = rules.if_none;
  unsigned done = 0;
  const auto candidate = [&](const DeviceRecord& port) {
    return std::ranges::find(ports, &port) != ports.end();
  };
  // A port that could not be read is named and not written, and fails the run. A run through one
  // port of each card writes the card's flash: nor is a card written of which a port could not be
  // read, nor any while a port could not be opened.
  const FlashWalk walk = {
      .writes =
          [&](const DeviceRecord& port) {
            return !rules.every_port || (rules.writes_card && rules.writes_card(port));
          },
      .say =
          [&](const Outcome& unread) {
            say(unread);
            return result = kDeviceCallFailed;
          },
      .left =
          [&](const DeviceRecord& port, const DeviceRecord& unread) {
            if (!candidate(port)) return kOk;
            say(rules.left ? rules.left(port, unread)
                           : NothingWrittenForCard(port, unread, kDeviceCallFailed));
            return result = kDeviceCallFailed;
          }};
  // Through each port that writes what its card keeps: once one failed, the card takes no other
  // port's write, so that it holds what that port's words say; a port whose own write fails after
  // another port wrote the card is told so, since the card holds that write.
  CardWriters failed_writers;
  CardWriters writers;
  const auto writes_card = [&](const DeviceRecord& port) {
    return rules.every_port && rules.writes_card && rules.writes_card(port);
  };
  const WalkResult walked = WalkFlashCards(walk, [&](DeviceRecord& port) {
    if (!candidate(port)) return kOk;
    FactoryJob own = rules.file_per_port ? WithOwnFile(job, port) : job;
    if (writes_card(port)) {
      if (const DeviceRecord* stopped = failed_writers.OnCardOf(port)) {
        const int failure = variant.failed.value_or(rules.failed);
        say(NothingWrittenAfter(port, *stopped, failure));
        return result = failure;
      }
      own.card_written_by = writers.OnCardOf(port);
    }
    result = RunVariant(operation.one, variant, port, own);
    if (!succeeded(result)) {
      if (writes_card(port)) failed_writers.Add(port);
      return result;
    }
    if (writes_card(port)) writers.Add(port);
    ++done;
    return kOk;
  });
  const bool failed = done < ports.size();
  if (failed) result = variant.failed.value_or(rules.failed);
  if (failed && !one_document) SayFailedPorts(walked, true);
  Trace("%s: returns %d", name.c_str(), result);
  return document.EndUpdates(result, failed, done, ports.size());
}

}  // namespace

int RunOnPort(const FactoryOperation& operation, const DeviceRecord& port, const FactoryJob& job) {
  const OnePortRules& rules = operation.one;
  if (rules.checks_file) {
    if (const auto refusal = MeasureFile(job.path)) return PrintAlways(*refusal);
  }
  // Without its chip or node property no variant can be chosen, and a refusal may be silent.
  if (!port.chip_property_read || !port.node_property_read) return PrintAlways(PortUnread(port));
  if (isVirtualPortHBA(port)) {
    return rules.not_found ? PrintAlways(Failure(*rules.not_found, kAdapterNotFoundText))
                           : RefusePort(rules, port, rules.refused);
  }
  const FactoryVariant* variant = FindVariant(operation, job.family);
  if (!variant) return RefusePort(rules, port, rules.unserved.value_or(rules.refused));
  return RunVariant(rules, *variant, port, job);
}

std::optional<Outcome> RefusalOfFamily(const FactoryOperation& operation, const DeviceRecord& port,
                                       AdapterFamily family) {
  if (FindVariant(operation, family)) return std::nullopt;
  const OnePortRules& rules = operation.one;
  return RefusalOf(rules, port, rules.unserved.value_or(rules.refused));
}

int RunOnAllAdapters(const FactoryOperation& operation, const FactoryJob& job) {
  const AllPortsRules& rules = operation.all;
  if (SayIfNoAdapters()) return rules.if_empty;
  if (rules.checks_file) {
    if (const auto refusal = MeasureFile(job.path)) return PrintAlways(*refusal);
  }
  const FactoryVariant* variant = FindVariant(operation, job.family);
  if (variant && !rules.except.Has(job.family)) return RunVariantOnAll(operation, *variant, job);
  SayNoneServed(rules.unserved_text ? rules.unserved_text : rules.no_match_text, rules.unserved);
  return rules.unserved;
}

bool PassesSsdidFilter(const std::string& caller, const DeviceRecord& port, uint32_t ssdid) {
  if (ssdid == kAnySubsystemDevice || ssdid == port.ssdid()) return true;
  Trace("%s: Skipping HBA 0x%4X 0x%4X", caller.c_str(), port.ssvid(), ssdid);
  return false;
}

int SayFailureAlways(const Outcome& outcome) {
  PrintAlways(outcome);
  return WriteFailureStatus(outcome);
}

int WriteFailureStatus(const Outcome& outcome) {
  if (!output.bXmlOutPut) return outcome.result;
  xml::Status status = XmlStatusOf(outcome);
  status.status = xml::kStatusFailed;
  status.message = outcome.message;
  xml::WriteStatus(status);
  return outcome.result;
}

bool SayIfNoAdapters() {
  const bool empty = GetMyDeviceList().empty();
  if (empty) vumoPrint(kNoAdaptersText);
  return empty;
}

}  // namespace kavu
