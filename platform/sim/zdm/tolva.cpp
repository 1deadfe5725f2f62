// The management call of the Tolva chip. sim/tolva.h has the keys.
#include "zdm/tolva.h"

#include "sim/call.h"
#include "sim/tolva.h"

namespace sim {
namespace {

using Manage = zdm::TolvaMgtRequest::Manage;

constexpr uint32_t kFactoryVersion = 0x010203;
constexpr size_t kImageVersionField = 8;
constexpr uint64_t kPageSize = 0x10000;

// Memory is kept in pages. One that was never written holds the low byte of each address.
Bytes LoadPage(const Card& card, const std::string& name) {
  if (const auto page = card.state.Load(name)) return *page;
  Bytes page(kPageSize);
  for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i);
  return page;
}

// "corrupt" changes a bit of the first byte that a write stores, never the caller's buffer.
zdm::Status Transfer(const Card& card, Manage& request, bool corrupt) {
  const bool write = request.operation == zdm::TolvaAccess::kWriteMemory;
  if (!write) {
    request.size =
        std::min<uint64_t>(request.size, card.spec["tolva"]["memory_limit"].Number(UINT32_MAX));
  }
  for (uint64_t done = 0; done < request.size;) {
    const uint64_t address = request.parameters[0] + done;
    const uint64_t offset = address % kPageSize;
    const uint64_t count = std::min(request.size - done, kPageSize - offset);
    const std::string name = Format("tolva_memory_%08lx", address - offset);
    Bytes page = LoadPage(card, name);
    if (write) {
      Put(page, offset, BytesAt(request.data + done, count));
      if (corrupt && done == 0 && count > 0) page[offset] ^= 1;
      card.state.Save(name, page);
    } else {
      CopyOut(ByteSpan(page).subspan(offset), request.data + done, count);
    }
    done += count;
  }
  return zdm::kOk;
}

zdm::Status Inform(const Port& port, Manage& request) {
  const uint32_t type = request.parameters[0];
  std::optional<Bytes> reply = TolvaInformation(port, type, request.parameters[1]);
  if (!reply) return zdm::kInvalidParameter;

  const Value changes = port.spec["tolva"]["replies"][std::to_string(type)];
  for (const std::string& offset : changes["bytes"].Keys()) {
    const std::optional<uint64_t> position = ParseNumber(offset);
    if (!position) changes["bytes"].Reject("expected offsets");
    Put(*reply, *position, changes["bytes"][offset].Hex());
  }
  reply->resize(changes["size"].Number(reply->size()));
  request.size = changes["count"].Number(CopyOut(*reply, request.data, request.size));
  return zdm::kOk;
}

zdm::Status ServeManage(const Call& call, Manage& request) {
  const Port& port = call.port();
  const auto [subject, first, second] = request.parameters;
  const bool ethernet_counters = request.operation == zdm::TolvaAccess::kGetInfo &&
                                 subject == zdm::kTolvaPortStatistics &&
                                 first == zdm::kTolvaEthernet;
  if (port.card->chip.family != Family::kTolva && !ethernet_counters) return zdm::kNotSupported;
  switch (request.operation) {
    case zdm::TolvaAccess::kReadMemory:
    case zdm::TolvaAccess::kWriteMemory:
      return Transfer(*port.card, request, call.effect() == "corrupt");
    case zdm::TolvaAccess::kConfigure: {
      // "corrupt" keeps a setting with its lowest bit changed.
      const uint32_t damage = call.effect() == "corrupt" ? 1 : 0;
      return ConfigureTolva(port, subject, first ^ damage, second ^ damage)
                 ? zdm::kOk
                 : zdm::kInvalidParameter;
    }
    case zdm::TolvaAccess::kGetInfo:
      return Inform(port, request);
  }
  return zdm::kInvalidParameter;
}

zdm::Status ServeCommand(const Card& card, zdm::TolvaCommand command,
                         zdm::TolvaMgtRequest& request) {
  if (card.chip.family != Family::kTolva) return zdm::kNotSupported;
  switch (command) {
    case zdm::TolvaCommand::kReset:
      card.state.SaveNumber("tolva_resets", card.state.Number("tolva_resets") + 1);
      return zdm::kOk;
    case zdm::TolvaCommand::kGetVersion: {
      const std::optional<Bytes> image = card.state.Load("tolva_firmware");
      request.version = image ? Little(*image, kImageVersionField, 3)
                              : card.spec["tolva"]["version"].Number(kFactoryVersion);
      return zdm::kOk;
    }
    case zdm::TolvaCommand::kUpdate:
      if (request.update.option != zdm::kTolvaUpdateOption) return zdm::kInvalidParameter;
      card.state.Save("tolva_firmware", BytesAt(request.update.image, request.update.size));
      card.state.SaveNumber("tolva_restarted", 1);
      return zdm::kOk;
    default:
      return zdm::kInvalidParameter;
  }
}

}  // namespace

uint16_t TolvaLinkState(const Port& port) {
  const Store& state = port.card->state;
  // The login after an update is announced once, so that it is not taken for the golden image.
  if (state.Number("tolva_restarted") != 0) {
    state.Remove("tolva_restarted");
    return zdm::kLinkTolvaLoggedIn | zdm::kLinkTolvaBack;
  }
  const bool golden = port.spec["tolva"]["golden"].Flag();
  return zdm::kLinkTolvaLoggedIn | (golden ? zdm::kLinkTolvaGolden : 0);
}

extern "C" zdm::Status ZDTolvaMgt(zdm::Handle handle, zdm::TolvaCommand command,
                                  zdm::TolvaMgtRequest* request) {
  const Arg number{"command", static_cast<uint64_t>(command)};
  if (command != zdm::TolvaCommand::kManage) {
    return Serve(__func__, handle, {number},
                 [&](const Call& call) { return ServeCommand(call.card(), command, *request); });
  }
  Manage& manage = request->manage;
  return Serve(__func__, handle,
               {number,
                {"operation", static_cast<uint64_t>(manage.operation)},
                Hex("p0", manage.parameters[0]),
                Hex("p1", manage.parameters[1]),
                Hex("p2", manage.parameters[2]),
                {"size", manage.size}},
               [&](const Call& call) { return ServeManage(call, manage); });
}

}  // namespace sim
