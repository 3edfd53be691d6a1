#pragma once
// A small "hotkeys\hotkeys.txt" in the sectioned text format with what a reader must cope with: a
// comment line, a line of blanks, a comment after a value, an empty value, a section name in
// blanks with text after it, and a value that holds "=".

inline constexpr char kSampleKeyBindingsText[] = "; key bindings\r\n"
                                                 "(Keys)\r\n"
                                                 "Exit = Alt+X\r\n"
                                                 "   \t\r\n"
                                                 "Pause=P ; comment\r\n"
                                                 "Empty value =\r\n"
                                                 " ( More ) trailing\r\n"
                                                 "a = b = c\r\n";
