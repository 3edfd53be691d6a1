#pragma once
// The bytes of a saved game as a whole: the prefix (version 31000, tag 12000, the 962-byte header,
// tag 12001), the body of blocks from byte 974 (one packed block of method 145 when the header
// says so), the 256 x 256 JPEG thumbnail and, in a single-file save, the terrain's colour picture.
//
// The reader checks a file whole before the running game is touched: the header, every offset
// against the file's length, and a packed body unpacked into memory.

#include "World/GameHeader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GameSession;

constexpr int32_t kSavedGameVersion = 31000;
constexpr int32_t kSavedGameTagHeader = 12000;
constexpr int32_t kSavedGameTagHeaderEnd = 12001;
constexpr int32_t kSavedGamePrefixSize = 8 + int32_t(sizeof(SGameHeader)) + 4;
constexpr int32_t kSavedGameBodyOffset = kSavedGamePrefixSize;
static_assert(kSavedGameBodyOffset == 974);
// The largest unpacked body taken from a packed save (a 1,024 x 1,024 map needs far less).
constexpr int32_t kMaxSavedGameBody = 512 * 1024 * 1024;

// A saved game taken apart.
struct SavedGameImage {
    int32_t version = 0;
    SGameHeader header{};
    std::vector<uint8_t> body;      // the blocks, unpacked
    std::vector<uint8_t> thumbnail; // the JPEG file
    std::vector<uint8_t> picture;   // the colour picture file of a single-file save; else empty
};

// Writes the 974-byte prefix.
void WriteSavedGamePrefix(uint8_t* out, int32_t version, const SGameHeader& header);

// Takes the file's bytes apart. False, with the reason in `why`, when the file is shorter than
// its prefix, an offset of its header lies outside the file or before the body, or a packed body
// does not unpack whole.
bool ReadSavedGameImage(const uint8_t* bytes, size_t length, SavedGameImage& image, const char*& why);

// Composes the file: the header's thumbnail offset, and in a single-file save its picture offset
// (counted in the unpacked layout), are set; with `pack` (single-file saves only) the body is
// packed and the thumbnail offset then points behind the packed block. A body that does not come
// out shorter packed is stored unpacked and the header's packed flag cleared. `header` takes the
// values that went into the file.
void ComposeSavedGame(SGameHeader& header, const std::vector<uint8_t>& body, const std::vector<uint8_t>& thumbnail,
                      const std::vector<uint8_t>& picture, bool pack, std::vector<uint8_t>& out,
                      void (*progress)(int32_t percent) = nullptr);

// The path without the extension of its last component ("a.b.gms" -> "a.b").
std::string PathWithoutExtension(const char* path);
// The colour picture beside the saved game at the path: its stem and "_A.tga", the full stops of
// the file's own name made "_" ("x\week.2.gms" -> "x\week_2_A.tga"), since a texture's kind is
// read from the first full stop of its name.
std::string SavedGamePictureName(const char* path);

// The extension of the session's saves: ".gmp" in the editor mode, ".gmx" for a sandbox game,
// ".gmc" for a campaign scenario, else ".gms".
const char* SavedGameExtension(const GameSession& session);
// "<folder of the current file kind>\<name>".
std::string SavedGamePath(const char* name);
// The file's bytes whole; false when it cannot be opened or read.
bool ReadSavedGameFileBytes(const char* path, std::vector<uint8_t>& bytes);
// The header of the saved game at the path and, when `thumbnail` is given, its 256 x 256 picture
// (cleared when the file has none or a damaged one). False, with the header zeroed, when the file
// is not a whole saved game of this version. The picture's 0xAARRGGBB words are written as bytes, so
// `thumbnail` may be a packed record's field at any alignment.
bool ReadSavedGameHeader(const char* path, SGameHeader& header, void* thumbnail);
// Logs why a game file of the kind ("Saved game", "Editor map") was refused and tells the player
// (text 3867, or the given text, each with the file's name as %1).
void TellGameFileRefused(const char* kind, const char* name, const char* why, int32_t textNumber = 0);

// The progress of a save, shown as the window manager's help text (priority 3) in text 384's
// words. Begin with the save's total steps (0 ends the display); each step done shows the
// percentage, at most 100.
void BeginSaveProgress(int32_t totalSteps);
void ShowSaveProgress(float stepsDone);
float GetSaveStepsDone();
// Text 384 with the percentage of the steps done (at most 100).
void SaveProgressText(char* text, int32_t capacity, int32_t totalSteps, float stepsDone);
// The block codec's progress while the body is packed: the packing counts as 20 steps, each new
// whole percent shown on the way and the 20 steps added at 100.
void SaveProgressCallback(int32_t percent);
