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

// One kind of file of the registry, by its place there.
class NamedLines : public testing::TestWithParam<size_t> {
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

INSTANTIATE_TEST_SUITE_P(Kinds, NamedLines, testing::Range<size_t>(0, NamedTables().size()));

TEST_P(NamedLines, AreLoadedOrRefusedByTheNamesOfTheirLines) {
  const NamedTable& table = NamedTables()[GetParam()];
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
    // The shipped template is a file of its own lines, which a board's ids may still refuse.
    EXPECT_NE(Build(table, port, Repeated(once, table.times), image, built), kInvalidData)
        << *naming;
  }
  EXPECT_GT(served, 0U) << table.kind << " is on no port of the machine";
}

// The dialects whose files nothing names: the library neither saves them nor has a layout of
// their fields, since each file defines its own area, so their lines are held only to the places
// of their key words. They are the payload areas of manufacturing (jump table, feature config,
// user info, active and default config). The DCBX search reads no file but the installed
// template, which is itself the names. Of the named dialects, the PEP board config and the flash
// layout table, the iSCSI factory defaults and parameters and the global NVRAM have no template
// or save either, and so are not in the registry.
constexpr std::string_view kUnnamedDialects[] = {"jump table",    "feature config", "user info",
                                                 "R7N user info", "active config",  "DCBX"};

TEST(NamedLinesOfADialect, AreHeldToATemplateOrAreKnownToLackOne) {
  for (const datfile::DialectEntry& entry : datfile::Dialects()) {
    const bool named = std::ranges::any_of(
        NamedTables(), [&](const NamedTable& table) { return &table.dialect == &entry.dialect; });
    const bool unnamed =
        std::ranges::find(kUnnamedDialects, entry.name) != std::end(kUnnamedDialects);
    EXPECT_NE(named, unnamed) << entry.name;
  }
}

// The line of `file` that starts with `label`, with its line end.
std::string LineOf(const std::string& file, const std::string& label) {
  const size_t start = file.find('\n' + label) + 1;
  EXPECT_NE(start, 0U) << label;
  return file.substr(start, file.find('\n', start) + 1 - start);
}

std::string Swapped(std::string file, const std::string& one, const std::string& other) {
  const std::string first = LineOf(file, one), second = LineOf(file, other);
  file.replace(file.find(first), first.size(), "@");
  file.replace(file.find(second), second.size(), first);
  return file.replace(file.find('@'), 1, second);
}

std::string Without(std::string file, const std::string& label) {
  const std::string line = LineOf(file, label);
  return file.erase(file.find(line), line.size());
}

struct Road {
  const char* machine;
  const char* save;  // which writes F.dat
  std::string (*damage)(const std::string& saved);
  const char* load;
  int result;
  const char* says;
};

// Each road of the issue's census, from a save of the port's own table: the file is refused with
// its family's words for a damaged file, and nothing is written.
TEST(NamedLinesOfARoad, RefuseAFileWhoseLinesAreNotTheirFields) {
  const Road roads[] = {
      {"lab", "-r 0 save F",
       [](const std::string& saved) { return Swapped(saved, "Frame size", "Execution throttle"); },
       "-r 0 F.dat", 15, "Selected file (F.dat) appears to have invalid data!"},
      {"lab", "-u 3 save F",
       [](const std::string& saved) { return Swapped(saved, "Reserved 84", "RISC Clock (MHz)"); },
       "-u 3 F.dat", 15, "Selected file has invalid data (F.dat)!"},
      {"lab", "-sp 2 save F",
       [](const std::string& saved) { return Swapped(saved, "Reserved 20", "Reserved 24"); },
       "-sp 2 F.dat", 15, "Selected file has invalid data (F.dat)!"},
      {"lab", "-sp 0 save F",
       [](const std::string& saved) {
         const std::string line = LineOf(saved, "Port 1 Training enable");
         std::string renamed = saved;
         return renamed.replace(renamed.find(line), line.find('['), "Bogus Field ");
       },
       "-sp all F.dat", 15, "Selected file has invalid data (F.dat)!"},
      {"converged", "-cna 0 --savecfg F.dat",
       [](const std::string& saved) {
         return Swapped(saved, "CoS Tags in FCOE FIFO", "FCoE Strict Pri CoS");
       },
       "-cna 0 --updatecfg F.dat", 15, "Selected file has invalid data (F.dat)!"},
      {"converged", "-cna 1 --savebrdcfg F.dat",
       [](const std::string& saved) { return Without(saved, "MAC 1 Low"); },
       "-cna 1 --updatebrdcfg F.dat", 15, "Selected file has invalid data (F.dat)!"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.load);
    UseMachine(road.machine);
    SetSetting("node.hba.utility.fwtable.enable", "1");
    ASSERT_EQ(RunHost(road.save).result, 0);
    WriteText("F.dat", road.damage(ReadText("F.dat")));
    ForgetDeviceCalls();
    const Outcome run = RunHost(road.load);
    EXPECT_EQ(run.result, road.result) << run;
    EXPECT_TRUE(run.HasLine(road.says)) << run;
    EXPECT_THAT(DeviceCalls("ZDUpdate"), testing::IsEmpty());
  }
}

// An OEM template whose lines are swapped is refused, though each line names a field.
TEST(NamedLinesOfARoad, RefuseATemplateWhoseLinesAreSwapped) {
  UseMachine("lab");
  const std::string crvn = InstalledFile("nvramdefs/templates/KTR2532/CRVN2532.dat");
  ASSERT_EQ(RunHost("-n 3 CRVN").result, 0);
  WriteText(crvn, Swapped(ReadText(crvn), "Maximum LUNs per target", "Link down timeout"));
  ForgetDeviceCalls();
  const Outcome run = RunHost("-n 3 CRVN");
  EXPECT_EQ(run.result, 15) << run;
  EXPECT_TRUE(run.Says("Failed to program HBA parameters")) << run;
  EXPECT_THAT(DeviceCalls("ZDUpdate"), testing::IsEmpty());
}

}  // namespace
}  // namespace kavu::test
