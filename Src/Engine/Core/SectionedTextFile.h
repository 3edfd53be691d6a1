#pragma once
// The reader of sectioned text files such as "hotkeys\hotkeys.txt":
//
//     (Keys)                      ; a section: the text between "(" and ")", trimmed
//     Exit = Alt+X                ; an entry of the current section: key and value around the first "="
//     Hide Bar (Toggle) = Tab     ; a line holding "=" is an entry, whatever brackets its key holds
//
// Everything from ";" on is a comment, blank lines are skipped, lines are read 255 characters at a
// time. Sections and entries keep the file's order.

#include "Engine/Core/NodePool.h"

#include <cstdint>

struct SectionedTextEntry {
    SectionedTextEntry* next;
    char key[256];
    char value[256];
};

struct SectionedTextSection {
    SectionedTextSection* next;
    char name[256];
    int32_t entryCount;
    SectionedTextEntry* first;
    SectionedTextEntry* last;
};

class SectionedTextFile {
public:
    // The most sections and entries a file may hold (the key-binding reader uses 100 and 300).
    SectionedTextFile(int32_t sectionCapacity, int32_t entryCapacity);
    ~SectionedTextFile();
    SectionedTextFile(const SectionedTextFile&) = delete;
    SectionedTextFile& operator=(const SectionedTextFile&) = delete;

    // 1 when the whole file was read; 0 with an error text (the file cannot be opened, an entry
    // before any section, a line without "=" or with an empty key, more lines than the capacities).
    // What was read before an error is kept.
    int32_t Load(const char* fileName);

    // One line (changed in place); 0 when the reading must stop.
    int32_t ParseLine(char* line);

    const char* ErrorText() const { return mError; }
    SectionedTextSection* FirstSection() const { return mFirst; }
    int32_t SectionCount() const { return mSectionCount; }

private:
    void Free();
    void Fail(const char* text);

    int32_t mSectionCapacity;
    int32_t mEntryCapacity;
    NodePool mSectionPool;
    NodePool mEntryPool;
    SectionedTextSection* mFirst = nullptr;
    SectionedTextSection* mLast = nullptr;
    int32_t mSectionCount = 0;
    char mError[256] = {};
};
