#pragma once
// A strict reader of the English language file as the project writes it, and the collector of the
// text numbers that the program's sources ask for. Both are used by the content tests only.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct ScannedText {
    std::string text; // as written between the quotes, "\n" still two characters
    int32_t line = 0;
};

struct LanguageFileScan {
    std::map<int32_t, ScannedText> texts;
    std::vector<std::string> errors; // one per faulty line: "line N: what is wrong"
};

// Reads the file's bytes by the rules of the language file, and stricter where our own file must
// be clean: every line is empty, a comment (";" or "/" first) or one entry `number "text"` with an
// optional ";" comment after it; numbers are 1..14999 and appear once; the text holds no square
// brackets or curly braces (the loader would replace them); the file holds no byte above 0x7F.
LanguageFileScan ScanLanguageFile(const std::string& bytes);

// The text numbers that a C++ source asks for: the literals in the first argument of the calls
// named in kTextNumberCalls (LanguageFileScan.cpp: GetText, HasText, PackFatal, FatalText). A
// literal counts when it stands at the start of the argument or after "?" or ":" at the argument's
// own level, and is followed by ")", ",", "?", ":" or "+", so GetText(3924), GetText(flag ? 11 : 12),
// GetText(HasText(4005) ? 4005 : 3924), GetText(39 + month) and PackFatal(96, path) are all seen,
// while GetText(x * 2), GetText(table[3]) or the 7 of PackFatal(96, 7) are not.
// Calls written as members (".GetText(", "->GetText(") belong to other classes and are skipped.
std::set<int32_t> CollectTextNumbers(const std::string& source);

// CollectTextNumbers over every .cpp and .h below a folder: each number with the first file (relative
// to `base`) that asks for it.
std::map<int32_t, std::string> CollectTextNumbersBelow(const std::string& folder, const std::string& base);

// The placeholders that a text uses, in ascending order: digits 1..8 for %1..%8 and "s" for %s,
// e.g. "12" for "%2 of %1"; "%%" is not a placeholder. Two-digit placeholders such as %10, and %0
// or %9, are reported as "?": they all take the eighth argument and are a slip in our texts.
std::string PlaceholdersOf(const std::string& text);
