// A table file is held to its table's layout before anything is written: lines that shift one part
// into another, a length of 0 or past its part, and a file that lacks a section are refused.
#include <gmock/gmock.h>

#include "frame/format.h"
#include "frame/status.h"
#include "tables/layouts.h"
#include "tables/table_files.h"
#include "tables/table_layout.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using namespace zdm::region;

bool IsFieldLine(std::string_view line) { return line.find('[') != line.npos; }

// `file` without the `count` field lines just before the `nth` line (from 1) that starts with
// `label`.
std::string WithoutFieldsBefore(const std::string& file, const std::string& label, int nth,
                                int count) {
  size_t at = 0;
  for (int found = 0; found < nth; ++found) at = file.find('\n' + label, at) + 1;
  EXPECT_NE(at, 0U) << label;
  size_t start = at;
  for (int removed = 0; removed < count;) {
    const size_t previous = file.rfind('\n', start - 2) + 1;
    if (IsFieldLine(file.substr(previous, start - previous))) ++removed;
    start = previous;
  }
  return file.substr(0, start) + file.substr(at);
}

// `file` up to and with the first line that starts with `label` after `after`.
std::string EndedAt(const std::string& file, const std::string& after, const std::string& label) {
  const size_t line = file.find('\n' + label, file.find('\n' + after));
  return file.substr(0, file.find('\n', line + 1) + 1);
}

std::string Word(const std::string& label, const std::string& value) {
  return label + " [0-FFFFFFFFh] = " + value + "\n";
}
std::string Half(const std::string& label, const std::string& value) {
  return label + " [0-FFFFh] = " + value + "\n";
}

// The regions that a refused file must leave alone, read before and after.
struct Regions {
  uint32_t instance;
  std::vector<uint32_t> codes;
  size_t size;

  std::vector<Bytes> Read() const {
    std::vector<Bytes> contents;
    for (const uint32_t code : codes) contents.push_back(ReadFlash(instance, code, size));
    return contents;
  }
};

struct Refusal {
  const char* what;
  std::string file;
  int result;
  const char* text;
};

void ExpectRefused(const std::string& line, const Regions& regions,
                   const std::vector<Refusal>& cases) {
  for (const auto& [what, file, result, text] : cases) {
    WriteText("cut.dat", file);
    const std::vector<Bytes> before = regions.Read();
    ForgetDeviceCalls();
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, result) << what << run;
    EXPECT_TRUE(run.Says(text)) << what << run;
    EXPECT_EQ(FlashWrites(), 0U) << what;
    EXPECT_TRUE(regions.Read() == before) << what;
  }
}

// Each refusal of the check, fed the fields of a walk over a table of two headed blocks and one
// that is not.
TEST(Layout, TheCheckRefusesEachStrayLine) {
  using datfile::Key;
  const TableLayout layout = {.blocks = {{.start = 0, .headed = true, .checksum = 8, .length = 12},
                                         {.start = 64, .headed = true, .checksum = 8, .length = 12},
                                         {.start = 96}},
                              .signatures = {0x53434658}};
  const auto field = [](size_t offset, size_t size, Key key = Key::kNone, uint32_t value = 0) {
    datfile::Field line;
    line.kind = datfile::Kind::kNumber;
    line.key = key;
    line.width = size * 8;
    line.offset = offset;
    line.position = offset * 8;
    line.size = size;
    for (size_t byte = 0; byte < size; ++byte) line.bytes.push_back(value >> (8 * byte) & 0xFF);
    return line;
  };
  const datfile::Field signature = field(0, 4, Key::kSignature, 0x53434658);
  const struct {
    const char* what;
    std::vector<datfile::Field> fields;
    int last;  // the status of the last field
  } cases[] = {
      {"a whole table",
       {signature, field(4, 4), field(8, 4, Key::kChecksum), field(12, 4, Key::kLength, 16),
        field(64, 4, Key::kSignature, 1)},
       0},
      {"a line that runs into the next block", {signature, field(60, 8)}, kInvalidData},
      {"a line in a block not begun", {signature, field(100, 4)}, kInvalidData},
      {"a block begun without its signature", {signature, field(64, 4)}, kInvalidData},
      {"a signature out of its place", {signature, field(4, 4, Key::kSignature, 1)}, kInvalidData},
      {"a checksum out of its place", {signature, field(4, 4, Key::kChecksum)}, kInvalidData},
      {"a signature narrower than a word",
       {signature, field(64, 2, Key::kSignature, 1)},
       kInvalidData},
      {"a checksum narrower than its seal",
       {signature, field(4, 4), field(8, 1, Key::kChecksum)},
       kInvalidData},
      {"a length out of its place", {signature, field(16, 4, Key::kLength, 4)}, kInvalidData},
      {"a length of 0", {signature, field(12, 4, Key::kLength, 0)}, kInvalidData},
      {"a length past its block", {signature, field(12, 4, Key::kLength, 17)}, kInvalidData},
  };
  for (const auto& [what, fields, last] : cases) {
    BlockCheck check(layout, 128);
    for (size_t at = 0; at + 1 < fields.size(); ++at) {
      EXPECT_EQ(check.Check("test", fields[at]), 0) << what << " " << at;
    }
    EXPECT_EQ(check.Check("test", fields.back()), last) << what;
    EXPECT_TRUE(check.named()) << what;
  }
}

// A serdes line that names the field at its place but gives it another width would leave bytes of
// that field to the next line, so it names no field there.
TEST(Layout, TheCheckHoldsASerdesLineToTheWidthOfItsField) {
  const TableLayout layout = {
      .blocks = {{.start = 0, .headed = true, .names = &kSerdesTableFields}},
      .signatures = {0x53434658}};
  std::vector<std::string> sources;
  const auto field = [&](const std::string& label, size_t offset, size_t bits, uint32_t value) {
    sources.push_back(
        Format("%s [0-%Xh] = %X\n", label.c_str(), (1U << (bits - 1)) * 2 - 1, value));
    datfile::Field line;
    line.source = sources.back();
    line.kind = datfile::Kind::kNumber;
    line.key = offset == 0 ? datfile::Key::kSignature : datfile::Key::kNone;
    line.width = bits;
    line.offset = offset;
    line.position = offset * 8;
    line.size = bits / 8;
    for (size_t byte = 0; byte < line.size; ++byte)
      line.bytes.push_back(value >> (8 * byte) & 0xFF);
    return line;
  };
  sources.reserve(16);  // the lines point into their sources
  const datfile::Field signature = field("Serdes Signature", 0, 32, 0x53434658);
  const datfile::Field count = field("No of Serdes Entries", 8, 16, 1);
  const struct {
    const char* what;
    datfile::Field last;
    int status;
  } cases[] = {
      {"a header field as wide as its own", field("File Version Minor", 4, 8, 5), 0},
      {"a header field wider than its own", field("File Version Minor", 4, 16, 5), kInvalidData},
      {"an entry as wide as its own", field("Entry 0 Link Rate", 16, 16, 1), 0},
      {"an entry narrower than its own", field("Entry 0 Link Rate", 16, 8, 1), kInvalidData},
  };
  for (const auto& [what, last, status] : cases) {
    BlockCheck check(layout, kSerdesTableSize);
    ASSERT_EQ(check.Check("test", signature), 0) << what;
    if (last.offset >= 16) {
      ASSERT_EQ(check.Check("test", count), 0) << what;
    }
    EXPECT_EQ(check.Check("test", last), status) << what;
  }
}

// Without 10 field lines before the serdes part, its header and checksum line fall in the board
// part. On Zolt the copy in use stays in use.
TEST(Layout, ABoardConfigWhoseSerdesPartShiftsIsRefused) {
  UseMachine(R"({"cards": [{"device": "0x2281", "ports": 1}, {"device": "0x2261", "ports": 1},
                           {"device": "0x2031", "ports": 1}]})");
  for (const uint32_t instance : {0U, 1U, 2U}) {
    ASSERT_EQ(RunHost(Format("-sp %u save S", instance)).result, 0);
    const std::string saved = ReadText("S.dat");
    const std::string cut = WithoutFieldsBefore(saved, "Serdes Signature", 1, 10);
    const char* invalid = "Selected file has invalid data (cut.dat)!";
    std::vector<Refusal> cases = {
        {"cut before the serdes part", cut, 15, invalid},
        {"board part of no length", Edited(saved, "Length (dwords)", "0"), 15, invalid},
        {"board part past its room", Edited(saved, "Length (dwords)", "FFFFF"), 15, invalid},
    };
    // Kesra's serdes part gives no length of its own.
    if (instance != 2) {
      cases.push_back(
          {"ended at the serdes length", EndedAt(cut, "Serdes Signature", "Length"), 15, invalid});
    }
    std::vector<uint32_t> copies = {kFcBoardConfig};
    if (instance == 0) copies.push_back(kFcBoardConfigSecondary);
    ExpectRefused(Format("-sp %u cut.dat", instance), {instance, copies, 0x1300}, cases);
    EXPECT_EQ(RunHost(Format("-sp %u S.dat", instance)).result, 0) << instance;
  }
  // Manufacturing mode loads through the same builder.
  ASSERT_EQ(RunHost("-sp 1 save S").result, 0);
  ExpectRefused("-vfaboem 1 --fbl cut.dat -fnn", {1, {kFcBoardConfig}, 0x1300},
                {{"cut, in manufacturing mode",
                  WithoutFieldsBefore(ReadText("S.dat"), "Serdes Signature", 1, 10), 15, ""}});
}

// A board's own template is held to the layout too: a save through a shifted one writes no file.
TEST(Layout, ASaveThroughAShiftedTemplateWritesNoFile) {
  WriteText(InstalledFile("nvramdefs/x02e2/fbc28xx.dat"),
            WithoutFieldsBefore(Template("fbc28xx.dat"), "Serdes Signature", 1, 10));
  const Outcome saved = RunHost("-sp 0 save T");
  EXPECT_EQ(saved.result, 15) << saved;
  EXPECT_TRUE(saved.Says("Selected file has invalid data (")) << saved;
  EXPECT_TRUE(saved.Says("/nvramdefs/x02e2/fbc28xx.dat)!")) << saved;
  EXPECT_FALSE(Exists("T.dat"));
}

// `file` with the `count` lines from the first that starts with `label` left out, or given twice.
std::string WithoutLines(const std::string& file, const std::string& label, int count) {
  const size_t start = file.find('\n' + label) + 1;
  size_t end = start;
  for (int line = 0; line < count; ++line) end = file.find('\n', end) + 1;
  return file.substr(0, start) + file.substr(end);
}
std::string WithLinesTwice(const std::string& file, const std::string& label, int count) {
  const size_t start = file.find('\n' + label) + 1;
  size_t end = start;
  for (int line = 0; line < count; ++line) end = file.find('\n', end) + 1;
  return file.substr(0, end) + file.substr(start);
}

// `file` with `line` in place of the first line that starts with `label`.
std::string WithLine(const std::string& file, const std::string& label, const std::string& line) {
  const size_t start = file.find('\n' + label) + 1;
  return file.substr(0, start) + line + file.substr(file.find('\n', start) + 1);
}

// Each line of a serdes table names its field, and must stand in that field's place: a file
// that leaves lines out or gives them twice is refused before anything is written, while one that
// ends early takes the rest from the region.
TEST(Layout, EachLineOfASerdesTableIsTheFieldItNames) {
  UseMachine(R"({"cards": [{"device": "0x2532", "ports": 1}, {"device": "0x8001"},
                           {"device": "0x2031", "ports": 1}, {"device": "0x2261", "ports": 1},
                           {"device": "0x2281", "ports": 1}]})");
  const char* invalid = "Selected file has invalid data (cut.dat)!";
  for (const uint32_t instance : {0U, 1U, 2U, 3U, 4U}) {
    SCOPED_TRACE(instance);
    ASSERT_EQ(RunHost(Format("-sp %u save S", instance)).result, 0);
    const std::string saved = ReadText("S.dat");
    const uint32_t region = instance < 2 ? kSerdes : kFcBoardConfig;
    const std::vector<Refusal> cases = {
        {"entry 4 emphasis to entry 6 sensitivity left out",
         WithoutLines(saved, "Entry 4 Emphasis", 10), 15, invalid},
        {"five entry lines twice", WithLinesTwice(saved, "Entry 2 Link Rate", 5), 15, invalid},
        {"a line named for another field",
         WithLine(saved, "Entry 1 Swing", "Entry 1 Emphasis [0-FFFFh] = 18\n"), 15, invalid},
        {"a line as wide as another field",
         WithLine(saved, "Entry 0 Swing", "Entry 0 Swing [0-FFh] = 18\n"), 15, invalid},
        {"an entry past the room for them",
         saved + Half(Format("Entry %u Link Rate", instance < 2 ? 16 : 8), "0"), 15, invalid},
    };
    ExpectRefused(Format("-sp %u cut.dat", instance),
                  {instance, {region}, instance < 2 ? 0x200U : 0x1300U}, cases);
    // A file that ends early loads, with the rest of the table from the region.
    WriteText("short.dat", EndedAt(saved, "Serdes Signature", "Entry 3 Emphasis"));
    const Outcome short_file = RunHost(Format("-sp %u short.dat", instance));
    EXPECT_EQ(short_file.result, 0) << short_file;
    ASSERT_EQ(RunHost(Format("-sp %u save T", instance)).result, 0);
    EXPECT_EQ(ReadText("T.dat"), saved);
  }
}

// A file that defines its area begins with the area's signature, which the region then holds at
// byte 0; a signature elsewhere, a second one or a checksum line out of its place is refused.
TEST(Layout, AnAreaFileBeginsWithItsOneSignature) {
  UseMachine("converged");
  const std::string user = Word("Signature", "5A5A5A5A");
  const std::string checksum = Word("Checksum", "0");
  const std::string more = Word("Reserved", "1") + Word("Reserved", "2");
  const char* invalid = "Selected file has invalid data (cut.dat)!";
  const char* other = "Incorrect input data file for HBA 2";
  ExpectRefused("-vfaboem 2 --uil cut.dat -ksr", {2, {kUserInfo}, 64},
                {{"signature third", more + user + checksum, 35, other},
                 {"given twice", user + checksum + more + user + checksum, 15, invalid},
                 {"checksum moved down", user + more + checksum, 15, invalid}});
  WriteText("good.dat", user + checksum + more);
  EXPECT_EQ(RunHost("-vfaboem 2 --uil good.dat -ksr").result, 0);
  EXPECT_EQ(ReadFlash(2, kUserInfo, 4), Bytes(4, 0x5A));

  // The R7N board config names itself by its magic, which the file must give in its place: a magic
  // line moved is not the field at its place.
  ASSERT_EQ(RunHost("-cna 1 --savebrdcfg B.dat").result, 0);
  const std::string board = ReadText("B.dat");
  const size_t magic = board.find("Magic");
  const std::string magic_line = board.substr(magic, board.find('\n', magic) + 1 - magic);
  const size_t first = board.find("Reserved 0");
  const std::string head = board.substr(0, first) + magic_line + board.substr(first, 400);
  ExpectRefused("-vfaboem 1 --cfl cut.dat -r7n", {1, {kBoardConfig}, 4096},
                {{"magic first, in a short file", head.substr(0, head.rfind('\n') + 1), 15,
                  "Selected file has invalid data (cut.dat)!"}});
  EXPECT_EQ(RunHost("-vfaboem 1 --cfl B.dat -r7n").result, 0);
}

TEST(Layout, AnMpiTableWhoseSectionShiftsIsRefused) {
  UseCard("0x8001");
  ASSERT_EQ(RunHost("-cna 0 --savecfg M.dat").result, 0);
  const std::string saved = ReadText("M.dat");
  ExpectRefused(
      "-cna 0 --updatecfg cut.dat", {0, {kMpiConfig}, 0x1100},
      {{"cut before section 2's checksum", WithoutFieldsBefore(saved, "Section Checksum", 2, 10),
        15, "Selected file has invalid data (cut.dat)!"},
       {"cut before section 1's checksum", WithoutFieldsBefore(saved, "Section Checksum", 1, 10),
        15, "Selected file has invalid data (cut.dat)!"}});
  EXPECT_EQ(RunHost("-cna 0 --updatecfg M.dat").result, 0);
}

// Each of the four sections must fill its port's 1024 bytes, and the file must give all four.
TEST(Layout, AnEPortFileIsBuiltWholeBeforeAnyRegionIsWritten) {
  UseMachine(R"({"cards": [{"device": "0x8031", "ssdid": "0x02B1", "ports": 1}]})");
  const std::string short_section = Word("Signature", "58424344") + Word("Checksum", "0") +
                                    Half("Subsystem Vendor ID", "FFFF") +
                                    Half("Subsystem Device ID", "0") + "Willing [0-FFh] = 1\n";
  const std::string section = Edited(Template("kesracfg1.dat"), "Subsystem Device ID", "0");
  ExpectRefused("-ksr -vfaboem 0 --ecl cut.dat", {0, {kDcbx0, kDcbx1, kDcbx2, kDcbx3}, 1024},
                {{"four short sections", Repeated(short_section, 4), 15,
                  "Selected file has invalid data (cut.dat)!"},
                 {"one section", section, 35, "Incorrect input data file for HBA 0"},
                 {"a section too long", section + "Extra [0-FFh] = 1\n", 15,
                  "Selected file has invalid data (cut.dat)!"}});
  WriteText("whole.dat", Repeated(section, 4));
  const Outcome whole = RunHost("-ksr -vfaboem 0 --ecl whole.dat");
  EXPECT_TRUE(whole.result == 0 || whole.result == 201) << whole;
  EXPECT_EQ(FlashWrites(), 4U);
}

}  // namespace
}  // namespace kavu::test
