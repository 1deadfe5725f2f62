// The library as a host's linker and compiler see it.
#include <gmock/gmock.h>

#include <cstdlib>

#include "exports/header.h"
#include "frame/text.h"
#include "kavu/kavu.h"
#include "support/run.h"

namespace kavu::test {
namespace {

using testing::IsEmpty;

#ifdef __SANITIZE_ADDRESS__
// An executable built without AddressSanitizer stops at start-up when it loads a library built
// with it, so the C host gets the same flags as this test.
constexpr char kCompiler[] = "cc -fsanitize=address,undefined";
#else
constexpr char kCompiler[] = "cc";
#endif

// Runs a line of the shell, in which $BUILD and $SOURCE are those folders.
Outcome Shell(const std::string& line) {
  // The command inherits both variables, so a line can quote them as "$BUILD" and a folder with
  // spaces stays one word.
  setenv("BUILD", sandbox::BuildFolder().c_str(), 1);
  setenv("SOURCE", sandbox::SourceFolder().c_str(), 1);
  return Capture([&] { return std::system(line.c_str()); });
}

Names PromisedNames() {
  Names names;
  for (const std::string& line :
       Lines(ReadText(sandbox::SourceFolder() + "/tests/exports/exported_names.txt"))) {
    if (!line.starts_with("#")) names.insert(line);
  }
  return names;
}

void ExpectSame(const Names& found, const Names& promised) {
  // Two one-way differences rather than one comparison, so that a failure prints just the names at
  // fault.
  EXPECT_THAT(Without(promised, found), IsEmpty()) << "missing";
  EXPECT_THAT(Without(found, promised), IsEmpty()) << "too many";
}

TEST(Surface, TheLibraryExportsExactlyThePromisedFunctions) {
  // The -P format puts name, type, value and size on one line, separated by spaces; the first two
  // fields are kept, as in "KAVU_QuerySwitchInfo@@VERS1.1 T".
  const Outcome table = Shell(R"(nm --dynamic --defined-only -P "$BUILD/lib/libkavu.so")");
  ASSERT_EQ(table.result, 0) << table;
  Names found;
  for (const std::string& line : Lines(table.out)) {
    const std::vector<std::string> fields = Split(line, " ");
    found.insert(fields[0] + " " + fields[1]);
  }
  found.erase("VERS1.1 A");  // some linkers list the version itself

  Names promised;
  // @@ marks the default version and T a global function, so a promised name exported under
  // another version counts as both missing and too many.
  for (const std::string& name : PromisedNames()) promised.insert(name + "@@VERS1.1 T");
  // Names dropped from the list and the library together would still match each other; the count
  // catches that.
  EXPECT_EQ(promised.size(), 279U);
  ExpectSame(found, promised);
}

TEST(Surface, TheHeaderDeclaresExactlyThose) { ExpectSame(DeclaredFunctions(), PromisedNames()); }

// A host links against the switch functions, which this library leaves to the switches' own tools.
TEST(Surface, TheSwitchFunctionsDoNothing) {
  const std::pair<int (*)(), int> calls[] = {
      {KAVU_DisplaySwitchInformation, 0}, {KAVU_XML_DisplaySwitchInformation, 0},
      {KAVU_QuerySwitchInfo, 0},          {KAVU_SetSwitchIPAddress, 0},
      {KAVU_SwitchChangeUserPassword, 0}, {KAVU_DisplayVFCInfo, 136},
  };
  // Clears earlier calls, so that the last check covers only the functions run here.
  ForgetDeviceCalls();
  for (const auto& [call, result] : calls) {
    const Outcome run = Capture(call);
    EXPECT_EQ(run.result, result);
    EXPECT_EQ(run.out + run.err, "");
  }
  EXPECT_EQ(Capture([] {
              KAVU_BuildSwitchOnlyTopology();
              KAVU_FreeInterConnectElementSwitchList();
              return 0;
            }).out,
            "");
  EXPECT_THAT(DeviceCalls(""), IsEmpty());
}

TEST(Surface, APlainCProgramDrivesTheInstalledLibrary) {
  UseMachine(R"({"versions": {"firmware": "9.06.02"}, "cards": [{"device": "0x2532", "model": "A"},
                 {"device": "0x2532", "model": "B", "online": false}]})");
  // -Werror with -pedantic makes anything in the header that C99 does not allow fail the build.
  const Outcome built =
      Shell(R"(cmake --install "$BUILD" --prefix prefix && )" + std::string(kCompiler) +
            R"( -std=c99 -pedantic -Wall -Wextra -Wstrict-prototypes -Werror -Iprefix/include )"
            R"("$SOURCE/tests/exports/c_host.c" -Lprefix/lib -lkavu -o host)");
  ASSERT_EQ(built.result, 0) << built;

  // -L served only the linker; the loader needs the folder named again.
  const Outcome run = Shell(
      R"(LD_LIBRARY_PATH="$PWD/prefix/lib:$LD_LIBRARY_PATH" ./host "$PWD/prefix/share/kavu")");
  EXPECT_EQ(run.result, 0) << run;
  // The card with online false is port 1, hence its Link Down; the one firmware version shows on
  // both ports.
  EXPECT_EQ(run.out,
            "port 0: A 9.06.02 Online\n"
            "port 1: B 9.06.02 Link Down\n"
            "Refreshing...\nDone.\n"
            "alias: rack-7\n"
            "Unable to locate the specified HBA (Instance 9)!\n"
            "result: 8\n");
}

}  // namespace
}  // namespace kavu::test
