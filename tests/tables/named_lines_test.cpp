// Every line of every table file is the field it names. For each kind of file that the registry
// lists, on each port that takes it: the port's table saved through its template loads back byte
// for byte, a file that ends early loads as its kind allows, and a file with two lines swapped, a
// line renamed, given twice or left out is refused as damaged, and nothing is written.
#include <gmock/gmock.h>

#include "datfile/dialects.h"
#include "datfile/names.h"
#include "datfile/render.h"
#include "frame/format.h"
#include "frame/status.h"
#include "inventory/device_list.h"
#include "nvram/nvram_status.h"
#include "tables/named_tables.h"
#include "tables/table_files.h"
#include "zdm/nvram.h"

namespace kavu::test {
namespace {

// A card of every chip that has a kind of table file, with the templates' chips among them.
constexpr char kEveryTableChip[] = R"({"cards": [
    {"device": "0x2312"}, {"device": "0x2422"}, {"device": "0x2532"}, {"device": "0x8001"},
    {"device": "0x8021"}, {"device": "0x8031"}, {"device": "0x2031"}, {"device": "0x8044"},
    {"device": "0x2261"}, {"device": "0x2281"}]})";

// The lines of a file, each with its line end, and which of them are fields.
struct Lines {
  std::vector<std::string> all;
  std::vector<size_t> fields;

  Lines(std::string_view file, const datfile::Dialect& dialect) {
    while (!file.empty()) {
      const std::string_view line = datfile::TakeLine(file);
      if (!datfile::IsPassedOver(datfile::ParseLine(line, dialect), dialect)) {
        fields.push_back(all.size());
      }
      all.emplace_back(line);
    }
  }

  std::string Text() const {
    std::string text;
    for (const std::string& line : all) text += line;
    return text;
  }
  // The field line `n`, counted from the first field line.
  std::string& Field(size_t n) { return all[fields[n]]; }
};

struct Damage {
  std::string what;
  std::string file;
  bool recounted;  // it has another number of fields
};

// The damaged forms of a saved file: in its first, a middle and its last part. The first field
// line, a signature, stays where it is.
std::vector<Damage> DamagedForms(const std::string& saved, const datfile::Dialect& dialect) {
  const Lines lines(saved, dialect);
  const size_t count = lines.fields.size();
  const size_t first = 1, middle = count / 2, last = count - 2;
  std::vector<Damage> forms;
  for (const auto& [part, at] : {std::pair{"first", first}, {"middle", middle}, {"last", last}}) {
    Lines swapped = lines;
    std::swap(swapped.Field(at), swapped.Field(at + 1));
    forms.push_back({Format("two lines swapped in the %s part", part), swapped.Text(), false});
    Lines deleted = lines;
    deleted.all.erase(deleted.all.begin() + static_cast<ptrdiff_t>(deleted.fields[at]));
    forms.push_back({Format("a line deleted in the %s part", part), deleted.Text(), true});
  }
  Lines renamed = lines;
  std::string& line = renamed.Field(middle);
  line = "Bogus Field " + line.substr(line.find_first_of("[="));
  forms.push_back({"a line renamed", renamed.Text(), false});
  Lines doubled = lines;
  doubled.all.insert(doubled.all.begin() + static_cast<ptrdiff_t>(doubled.fields[middle]),
                     doubled.Field(middle));
  forms.push_back({"a line given twice", doubled.Text(), true});
  return forms;
}

// A file that ends three fields before its last.
std::string EndedEarly(const std::string& saved, const datfile::Dialect& dialect) {
  const Lines lines(saved, dialect);
  Lines cut = lines;
  cut.all.resize(lines.fields[lines.fields.size() - 3]);
  return cut.Text();
}

// An NVRAM file describes its whole image, so one of another number of fields, as one that ends
// early, is one of another size.
bool IsNvram(const NamedTable& table) { return &table.dialect == &datfile::kNvramDialect; }
int EndedEarlyResult(const NamedTable& table) { return IsNvram(table) ? kFileCorrupted : 0; }
int DamagedResult(const NamedTable& table, bool recounted) {
  return IsNvram(table) && recounted ? kFileCorrupted : kInvalidData;
}

// A 256-byte NVRAM image is sealed anew, in its last byte, by a rule of its own that the
// simulator does not follow.
Bytes Unsealed(Bytes image) {
  if (image.size() == zdm::kSmallNvramSize) image.pop_back();
  return image;
}

class NamedLines : public testing::Test {
 protected:
  void SetUp() override {
    UseMachine(kEveryTableChip);
    Discover();
  }

  // The result of a build of `file` over the port's table, which `built` receives.
  static int Build(const NamedTable& table, const DeviceRecord& port, const std::string& file,
                   const Bytes& image, Bytes& built) {
    WriteText("t.dat", file);
    built = image;
    return table.build(port, "t.dat", built);
  }
};

TEST_F(NamedLines, EveryKindOfFileIsLoadedOrRefusedByTheNamesOfItsLines) {
  size_t ports_served = 0;
  for (const NamedTable& table : NamedTables()) {
    size_t served = 0;
    for (const DeviceRecord& port : GetMyDeviceList()) {
      if (!table.serves(port)) continue;
      ++served;
      SCOPED_TRACE(Format("%s of HBA %u, a %x", table.kind, port.instance, port.device_id()));
      Buffer read;
      ASSERT_EQ(table.read(port, read), 0);
      const Bytes image = read.view().Copy();
      const std::optional<std::string> naming = table.naming(port, image);
      ASSERT_TRUE(naming.has_value());
      const std::string once = ReadText(*naming);
      const datfile::Rendering saved =
          datfile::Render(Repeated(once, table.times), table.dialect, image);
      ASSERT_EQ(saved.status, 0);

      ForgetDeviceCalls();
      Bytes built;
      EXPECT_EQ(Build(table, port, saved.text, image, built), 0);
      EXPECT_EQ(Unsealed(built), Unsealed(image)) << "the save loads back byte for byte";
      EXPECT_EQ(Build(table, port, EndedEarly(saved.text, table.dialect), image, built),
                EndedEarlyResult(table))
          << "a file that ends early";
      for (const auto& [what, file, recounted] : DamagedForms(saved.text, table.dialect)) {
        EXPECT_EQ(Build(table, port, file, image, built), DamagedResult(table, recounted)) << what;
      }
      EXPECT_THAT(DeviceCalls("ZDUpdate"), testing::IsEmpty());
    }
    EXPECT_GT(served, 0U) << table.kind << " is on no port of the machine";
    ports_served += served;
  }
  EXPECT_GT(ports_served, NamedTables().size());
}

}  // namespace
}  // namespace kavu::test
