#include "frame/input.h"

#include <termios.h>

#include "fixture.h"
#include "frame/terminal.h"

namespace kavu {
namespace {

using Input = FrameTest;

template <typename T>
struct Case {
  std::string line;
  int status;
  T value;
};

class LineInput : public FrameTest {
 protected:
  template <typename T, typename Reader>
  void Check(Reader read, std::initializer_list<Case<T>> cases) {
    for (const Case<T>& test : cases) {
      Pipe(test.line + "\n");
      Answer<T> answer;
      Capture([&] { answer = read(); });
      EXPECT_EQ(answer.status, test.status) << test.line;
      EXPECT_EQ(answer.value, test.value) << test.line;
    }
  }
};

TEST_F(LineInput, MenuChoices) {
  Check<int>(VUMO_GetMenuUserInput, {{"M", 0, 98},
                                     {"p", 0, 0},
                                     {"Ex", 0, 99},
                                     {"12", 0, 12},
                                     {"", 0, -1},
                                     {"1234", -1, -1},
                                     {"1a", -1, -1},
                                     {"-1", -1, -1}});
  Check<int>([] { return VUMO_GetLimitedMenuUserInput(5); }, {{"Exit", 0, 99}});
}

TEST_F(LineInput, Numbers) {
  const std::string overflow = std::string(512, '9') + "7";
  Check<int>([] { return VUMO_GetDefaultMenuUserInput(8, 4); }, {{"", 0, 8},
                                                                 {"123", 0, 123},
                                                                 {"100", 0, 100},
                                                                 {"0005", 0, 5},
                                                                 {"1234", -1, -1},
                                                                 {"12a", -1, -1},
                                                                 {overflow, -1, -1}});
  Check<int>([] { return VUMO_GetDefaultMenuUserInput(8, 12); }, {{"4294967297", -1, -1}});
  Check<int64_t>([] { return VUMO_GetDefaultMenuUserHexInput(8, 10); },
                 {{"", 0, 8},
                  {"1f", 0, 31},
                  {"FFFFFFFFF", 0, 0xfffffffff},
                  {"0", -1, -1},
                  {"g1", -1, -1},
                  {overflow, -1, -1}});
  Check<float>([] { return VUMO_GetDefaultMenuUserInputFloat(8, 2.5F); }, {{"0.05", 0, 0.05F},
                                                                           {"00.005", 0, 0.005F},
                                                                           {".5", 0, 0.5F},
                                                                           {"", -3, 2.5F},
                                                                           {"1.2.3", -1, -1},
                                                                           {overflow, -1, -1}});
}

TEST_F(LineInput, Lists) {
  Check<std::vector<int>>([] { return VUMO_GetMultipleMenuUserInput(4); },
                          {{"1,2 3", 0, {1, 2, 3}}, {"1000", -1, {}}, {"a", -1, {}}, {"", -1, {}}});
  Pipe("1 2 3\n");
  EXPECT_EQ(Capture([] { EXPECT_FALSE(VUMO_GetMultipleMenuUserInput(2).accepted()); }).out,
            "Too many arguments for the number of devices in this system!\n\n");
}

TEST_F(LineInput, Texts) {
  Check<std::string>([] { return VUMO_GetFilename(8); }, {{"\"a b\"", 0, "a b"},
                                                          {"ab\tc", 0, "ab"},
                                                          {"1234567", 0, "1234567"},
                                                          {"12345678", -1, ""},
                                                          {"", -2, ""}});
  Check<std::string>([] { return VUMO_GetStandardUserInput(512); },
                     {{std::string(513, 'a'), -1, ""}});
  Check<std::string>([] { return VUMO_GetDefaultString(513, "?"); }, {{"a", -1, ""}});
}

TEST_F(Input, PipedAnswersSurviveRefusalsAndPausesUntilTheyEnd) {
  Pipe("?\n\n7");
  EXPECT_FALSE(VUMO_GetMenuUserInput().accepted());
  VUMO_GetEnterKeystroke();
  EXPECT_EQ(VUMO_GetMenuUserInput().value, 7);
  EXPECT_FALSE(IsEndOfInput());

  EXPECT_EQ(VUMO_GetDefaultMenuUserInput(8, 4).status, kInputRefused);
  EXPECT_TRUE(IsEndOfInput());
  EXPECT_EQ(VUMO_GetMenuUserInput().status, kInputRefused);
  EXPECT_EQ(VUMO_GetDefaultMenuUserInputFloat(4, 1).status, kInputRefused);
  EXPECT_EQ(VUMO_GetStandardUserInput(4).status, kInputRefused);
  EXPECT_EQ(VUMO_GetEnterKeystroke(), 0);
  EXPECT_EQ(kb_getc_w(), 0);
}

TEST_F(Input, KeyReadersNeedATerminal) {
  Pipe("secret\n");
  EXPECT_EQ(VUMO_GetPasswordString(16, "").status, kInputRefused);
  EXPECT_TRUE(IsEndOfInput());
}

class KeyInput : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_EQ(grantpt(keyboard_) | unlockpt(keyboard_), 0);
    ReadFrom(open(ptsname(keyboard_), O_RDWR | O_NOCTTY));
  }
  ~KeyInput() override { close(keyboard_); }

  // Straight into the stream, since getkey drops what waits at the terminal.
  static void Type(std::string_view keys) {
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) std::ungetc(*key, stdin);
  }

  static bool IsCooked() {
    termios settings;
    tcgetattr(STDIN_FILENO, &settings);
    return (settings.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
  }

  int keyboard_ = posix_openpt(O_RDWR | O_NOCTTY);
};

TEST_F(KeyInput, SecretsShowOnlyAsterisks) {
  const struct {
    const char* keys;
    int status;
    const char *secret, *shown;
  } kCases[] = {
      {"abc\n", 0, "abc", ">***"},
      // Backspace and Delete erase the last character; there is none to erase at the start.
      {"a\bb\n", 0, "b", ">*\b \b*"},
      {"ab\x7f\n", 0, "a", ">**\b \b"},
      {"\bxy\n", 0, "xy", ">**"},
      {"ab\r\n", 0, "ab", ">**"},
      {"abcd\n", -1, "", ">****"},
      {"abcd\b\n", 0, "abc", ">****\b \b"},
      {"\n", -2, "", ">"},
      // Ctrl-U clears the line; other control keys are ignored, so the asterisks always show what
      // is kept. A quote is kept like any other character.
      {"ab\x15x\n", 0, "x", ">**\b \b\b \b*"},
      {"a\tb\x01\x1f\n", 0, "ab", ">**"},
      {"a\"b\n", 0, "a\"b", ">***"},
      // Ctrl-C, Ctrl-D and Escape abandon the prompt.
      {"ab\x03", kInputAbandoned, "", ">**\n"},
      {"ab\x04", kInputAbandoned, "", ">**\n"},
      {"a\x1b", kInputAbandoned, "", ">*\n"}};
  for (const auto& test : kCases) {
    Type(test.keys);
    Answer<std::string> answer;
    EXPECT_EQ(Capture([&] { answer = VUMO_GetPasswordString(4, ">"); }).out, test.shown);
    EXPECT_EQ(answer.status, test.status);
    EXPECT_EQ(answer.value, test.secret);
  }
  EXPECT_TRUE(IsCooked());
}

TEST_F(KeyInput, BitsAreTypedLowestFirst) {
  Type("10000000\n11\n");
  EXPECT_EQ(Capture([] { EXPECT_EQ(VUMO_GetBinaryString(9).value, "00000001"); }).out,
            "0[x] 1[ ] 2[ ] 3[ ] 4[ ] 5[ ] 6[ ] 7[ ] \n\n");
  Capture([] { EXPECT_EQ(VUMO_GetBinaryString(9).value, "00000011"); });
}

TEST_F(KeyInput, MaskedInputIsCutAndHasDefaults) {
  Write("vospi.properties", "node.app.default.password=open\n");
  Type(
      "\bab\bcdef\n\x15\n\ta\x15"
      "b\tc\n\n\n");
  EXPECT_EQ(Capture([] { EXPECT_EQ(getUserName(4), "acd"); }).out, "**\b \b**\n\n");
  EXPECT_EQ(Capture([] { EXPECT_EQ(getUserName(4), "adm"); }).out, "\n\n");
  EXPECT_EQ(Capture([] { EXPECT_EQ(getUserName(4), "bc"); }).out, "*\b \b**\n\n");
  Capture([] { EXPECT_EQ(getUserName(16), "admin"); });
  Capture([] { EXPECT_EQ(GetPassword(16), "open"); });
}

TEST_F(KeyInput, TheAbortKeyNeedsNoEnterAndTheModeIsRestored) {
  ASSERT_EQ(get_terminfo(), 0);
  EXPECT_EQ(kbhit(), 0);
  EXPECT_FALSE(IsCooked());
  ASSERT_EQ(write(keyboard_, "qr", 2), 2);
  EXPECT_EQ(kb_getc_w(), 'q');
  EXPECT_GT(kbhit(), 0);
  EXPECT_EQ(kb_getc(), 'r');
  EXPECT_EQ(restore_terminfo(), 0);
  EXPECT_TRUE(IsCooked());

  EXPECT_EQ(set_tty_raw(), 0);
  EXPECT_FALSE(IsCooked());
  EXPECT_EQ(set_tty_cooked(), 0);
  EXPECT_TRUE(IsCooked());
}

// A thread that still polls for a key while the process ends must not take the echo away again.
TEST_F(KeyInput, AReleasedTerminalKeepsItsModeForGood) {
  ASSERT_EQ(get_terminfo(), 0);
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(ReleaseTerminal(), 0);
  EXPECT_TRUE(IsCooked());
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(set_tty_raw(), -1);
  EXPECT_TRUE(IsCooked());
}

}  // namespace
}  // namespace kavu
