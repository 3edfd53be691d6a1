#pragma once
// The lines of the credits screen, read from "data\Language\Credits.lng": one line a credit, "*"
// and a style digit 1..3 before a styled line, "-" for a blank line, anything else plain (style 1).

#include <cstdint>
#include <vector>

struct CreditLine {
    static constexpr int32_t kMaxText = 1000; // with the terminating zero
    char text[kMaxText];
    int32_t style; // 1 plain, 2 heading with shadow, 3 large
};

constexpr int32_t kMaxCreditLines = 250;
constexpr const char* kCreditsFile = "data\\Language\\Credits.lng";

// Adds the credits of the text to `lines`, at most kMaxCreditLines in all. Empty lines are skipped
// (blank lines are "-"), as are a "*" line shorter than three characters and one whose style digit
// is not 1..3; a longer line keeps its first 999 characters. The line ends are "\n" or "\r\n".
void ParseCreditLines(const char* text, int32_t size, std::vector<CreditLine>& lines);
// Reads the credits file into `lines` (emptied first); false when the file cannot be opened.
bool ReadCreditsFile(const char* name, std::vector<CreditLine>& lines);
