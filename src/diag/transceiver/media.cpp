#include "diag/transceiver/media.h"

#include <algorithm>

#include "diag/transceiver/fields.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/text.h"
#include "report/lines.h"
#include "report/value_text.h"

namespace kavu {
namespace {

// The parts of a designation such as 800-M5-SN-I.
constexpr CodeTblEntry FCSpeedCodeTbl[] = {{0x01, "100"}, {0x04, "200"},  {0x08, "3200"},
                                           {0x10, "400"}, {0x20, "1600"}, {0x40, "800"},
                                           {0x80, "1200"}};
constexpr CodeTblEntry FCSpeed2CodeTbl[] = {{0x01, "6400"}, {0x02, "12800"}};
constexpr CodeTblEntry FCTransMediaCodeTbl[] = {{0x01, "SM"}, {0x02, " "},  {0x04, "M5"},
                                                {0x08, "M6"}, {0x10, "TV"}, {0x20, "MI"},
                                                {0x40, "TP"}, {0x80, "TW"}};
constexpr CodeTblEntry FCTransTechCodeTbl[] = {{0x01, " "},  {0x02, "LR"}, {0x04, "IR"},
                                               {0x08, "SR"}, {0x10, "LL"}, {0x20, "SL"},
                                               {0x40, "SN"}, {0x80, "EL"}};
constexpr CodeTblEntry FCLinkLengthCodeTbl[] = {{0x01, "EL"}, {0x02, "LS"}, {0x10, "L"},
                                                {0x20, "I"},  {0x40, "S"},  {0x80, "V"}};
constexpr CodeTblEntry EthernetTypeTbl[] = {
    {0x10, "10G Base-SR"}, {0x20, "10G Base-LR"}, {0x40, "10G Base-LRM"}};

// Up to this revision of SFF-8472, a 64GFC module tells its speed by an extended compliance code.
constexpr uint32_t kLastRevisionWithoutSpeed2 = 8;
constexpr uint32_t k64GfcCodes[] = {0x51, 0x52, 0x80};

constexpr const char* kClosingFields[] = {"Identifier", "Extended Compliance Codes",
                                          "Rate Identifier"};

std::string Ascii(ByteView image, std::string_view label) {
  return GetAsciiData(GetFieldEntry(label), image);
}

std::string Joined(ByteView image, std::string_view label) {
  const FieldIndxEntry& field = GetFieldEntry(label);
  return GetBitDataCodeTable(field, image, field.codes, BitTexts::kJoined);
}

std::string Largest(ByteView image, std::string_view label, CodeTable codes) {
  return GetBitDataCodeTable(GetFieldEntry(label), image, codes, BitTexts::kLargest);
}

bool IsEarly64Gfc(ByteView image) {
  return getDataValue(image, "SFF-8472 Compliance") <= kLastRevisionWithoutSpeed2 &&
         std::ranges::count(k64GfcCodes, getDataValue(image, "Extended Compliance Codes")) > 0;
}

struct Media {
  std::string type;
  std::string speeds;
};

Media FibreChannelMedia(ByteView image) {
  std::string fastest = Largest(image, "FC Speed", FCSpeedCodeTbl);
  std::string speeds = Joined(image, "FC Speed");
  if (getDataValue(image, "FC Speed 2") != 0) {
    fastest = Largest(image, "FC Speed 2", FCSpeed2CodeTbl);
    speeds = Joined(image, "FC Speed 2") + speeds;
  } else if (IsEarly64Gfc(image)) {
    fastest = "6400";
    speeds = "6400 MBytes/Sec " + speeds;
  }
  const std::string type = fastest + "-" +
                           Largest(image, "FC Transmission Media", FCTransMediaCodeTbl) + "-" +
                           Largest(image, "FC Transmitter Tech", FCTransTechCodeTbl) + "-" +
                           Largest(image, "FC Link Length", FCLinkLengthCodeTbl);
  return {TrimBuf(type, ' '), speeds};
}

const char* MakersOwnText(ByteView image) {
  return YesNoText(image.Matches(GetFieldEntry("Vendor Specific").offset, "Corvane"));
}

void PrintLine(const char* label, const std::string& value) {
  vumoPrint("%32s%s", label, ShownText(value).c_str());
}

std::string Wrapped(const char* name, const std::string& markup) {
  return Format("\t\t<%s>%s</%s>", name, markup.c_str(), name);
}

std::string Leaf(const char* name, std::string_view value) {
  return Wrapped(name, xml::Escape(value));
}

// As markup. A module without Fibre Channel codes has its Ethernet ones, in elements of their own.
Media XmlMedia(ByteView image) {
  const Media media = FibreChannelMedia(image);
  if (!Contains(media.type, "---")) return {xml::Escape(media.type), xml::Escape(media.speeds)};
  return {Leaf("Type", Largest(image, "Ethernet Speed", EthernetTypeTbl)),
          Leaf("Speed", Joined(image, "Ethernet Speed"))};
}

}  // namespace

void PrintMediaInformation(ByteView image, bool show_maker_line) {
  const Media media = FibreChannelMedia(image);
  PrintRule();
  vumoPrint("Media Information");
  PrintRule();
  PrintLine("Vendor: ", Trim(Ascii(image, "Vendor name")));
  PrintPieces(FieldAsText(GetFieldEntry("Connector"), image));
  PrintLine("Media Type: ", media.type);
  PrintLine("Part Number: ", Trim(Ascii(image, "Vendor PN")));
  PrintLine("Speed: ", media.speeds);
  PrintLine("Revision: ", Ascii(image, "Vendor Rev"));
  PrintLine("Serial Number: ", Trim(Ascii(image, "Vendor SN")));
  for (const char* label : kClosingFields) PrintPieces(FieldAsText(GetFieldEntry(label), image));
  if (show_maker_line) PrintLine("Corvane SFP Installed: ", MakersOwnText(image));
  PrintRule();
}

void XML_PrintMediaInformation(ByteView image, bool show_maker_line) {
  const Media media = XmlMedia(image);
  std::string markup = "\t<MediaInformation>\n";
  markup += Leaf("Vendor", Trim(Ascii(image, "Vendor name"))) + "\n";
  markup += FieldAsXml(GetFieldEntry("Connector"), image);
  markup += Wrapped("MediaType", media.type) + "\n";
  markup += Leaf("PartNumber", Ascii(image, "Vendor PN")) + "\n";
  markup += Wrapped("Speed", media.speeds) + "\n";
  markup += Leaf("Revision", Ascii(image, "Vendor Rev")) + "\n";
  markup += Leaf("SerialNumber", Ascii(image, "Vendor SN")) + "\n";
  for (const char* label : kClosingFields) markup += FieldAsXml(GetFieldEntry(label), image);
  if (show_maker_line) markup += Leaf("CorvaneSFPInstalled", MakersOwnText(image)) + "\n";
  PrintPieces(markup + "\t</MediaInformation>");
}

}  // namespace kavu
