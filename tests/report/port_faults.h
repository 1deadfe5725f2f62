// The machine, the faults of one port and the words that name a port that could not be read, which
// the tests of runs over several ports share.
#pragma once

namespace kavu::test {

// Two two-port Zolt cards.
inline constexpr char kTwoZoltCards[] =
    R"({"cards":[{"device":"0x2281","ports":2},{"device":"0x2281","ports":2}]})";

inline constexpr char kOpen0[] = "ZDOpenDevice port=0 status=0x20000070";
inline constexpr char kOpen1[] = "ZDOpenDevice port=1 status=0x20000070";
inline constexpr char kOpen2[] = "ZDOpenDevice port=2 status=0x20000070";

inline constexpr char kUnread0[] = "Unable to query adapter information (HBA 0)!";
inline constexpr char kUnread1[] = "Unable to query adapter information (HBA 1)!";
inline constexpr char kUnread2[] = "Unable to query adapter information (HBA 2)!";
inline constexpr char kUnread3[] = "Unable to query adapter information (HBA 3)!";
inline constexpr char kLunsUnread1[] =
    "Unable to read every LUN of Target 50:06:01:68:b0:00:00:01 (HBA 1)!";
inline constexpr char kInquiryUnread1[] =
    "Unable to read the inquiry data of Target 50:06:01:68:b0:00:00:01 of HBA 1!";

}  // namespace kavu::test
