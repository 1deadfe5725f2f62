// The elements that wrap what a document says about one port or one target.
#pragma once

#include <optional>
#include <string_view>

#include "xml/document.h"

namespace kavu {

struct DeviceRecord;
struct TargetRecord;

namespace xml {

// Consumers know the HBA element in two spellings.
enum class AdapterStyle {
  kTabbed,  // that of XML_EmitHBAHeaderFooter
  kSpaced,  // that of XML_EmitHBAHeader and XML_EmitHBAFooter
};

// <HBA> and the port's identity line now, </HBA> when the scope ends.
class [[nodiscard]] AdapterElement {
 public:
  // Without a port there is no identity line. An element that is not `wanted` writes nothing.
  explicit AdapterElement(const DeviceRecord* port, AdapterStyle style = AdapterStyle::kTabbed,
                          bool wanted = true);
  explicit AdapterElement(const DeviceRecord& port, AdapterStyle style = AdapterStyle::kTabbed)
      : AdapterElement(&port, style) {}
  AdapterElement(const AdapterElement&) = delete;
  AdapterElement& operator=(const AdapterElement&) = delete;
  ~AdapterElement();

 private:
  AdapterStyle style_;
  bool wanted_;
};

// <Target> and the target's names now, </Target> when the scope ends.
class [[nodiscard]] TargetElement {
 public:
  explicit TargetElement(const TargetRecord* target);
  TargetElement(const TargetElement&) = delete;
  TargetElement& operator=(const TargetElement&) = delete;
  ~TargetElement();
};

// What a report about one port puts around its body.
struct Framing {
  bool document = true;
  bool adapter = true;
};
inline constexpr Framing kWholeDocument{};
inline constexpr Framing kAdapterOnly{.document = false};
inline constexpr Framing kBodyOnly{.document = false, .adapter = false};

// Header and adapter element now; their ends, with the status block between, when the scope ends.
class [[nodiscard]] PortDocument {
 public:
  explicit PortDocument(const DeviceRecord* port, Framing framing = kWholeDocument,
                        AdapterStyle style = AdapterStyle::kTabbed)
      : document_(framing.document), adapter_(port, style, framing.adapter) {}

  // As those of Document.
  void Fail(std::optional<std::string> message) { document_.Fail(std::move(message)); }
  void SetStatus(Status status) { document_.SetStatus(std::move(status)); }
  void OmitStatus() { document_.OmitStatus(); }

 private:
  Document document_;
  AdapterElement adapter_;
};

}  // namespace xml

// The pieces one by one. The identity line is written whenever a port is given, even on closing.
void XML_EmitHBAHeaderFooter(const DeviceRecord* port, bool open, bool close);
void XML_EmitHBAHeader(const DeviceRecord* port);
void XML_2_EmitHBAHeader(const DeviceRecord* port);  // as in format 2, whichever was chosen
void XML_EmitHBAFooter();
void XML_EmitTargetHeader(const TargetRecord* target);
void XML_EmitTargetFooter();

// A whole document that reports a failure concerning one target.
void XML_EmitErrorMessage(const DeviceRecord* port, const TargetRecord* target, int status,
                          std::optional<std::string_view> message, int reboot);

}  // namespace kavu
