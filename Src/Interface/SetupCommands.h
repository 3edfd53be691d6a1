#pragma once
// What the setup screen and the screens beside it open outside the game: web pages and documents
// through the desktop's opener, the map-size dialog of a new editor map, the choice of a grayscale
// height-map picture, and the seats of a scenario header.

#include "World/GameHeader.h"

#include <cstdint>
#include <string>
#include <vector>

class MessageDialog;

// Opens the address with the desktop's web command, as one argument; false (and message text 3065)
// when there is no command. An address shorter than two characters opens nothing.
bool OpenWebPage(const char* address);
// Opens the document with the desktop's document command; false (and message text 3064) without one.
bool OpenDocument(const char* fileName);

// The map-size dialog's slider positions 0..15 mean 64..1024 cells.
constexpr int32_t kMapSizeSteps = 16;
constexpr int32_t kMapSizeStartPosition = 4;
int32_t MapSizeOfPosition(int32_t position);
// The dialog's line under the sliders: text 243 with the map's cells and the cells of the largest
// map, 409,600, as the player reads numbers.
std::string MapSizeInfoText(int32_t width, int32_t height);
// The map-size dialog's layout hook: the width's and height's labels, sliders and values, and the
// line that counts the cells.
void AddMapSizeControls(MessageDialog* dialog, float x, float y, float width, float height);
// Asks for the width and height of a new editor map; true when confirmed. The sizes are set in
// any case.
bool RunMapSizeDialog(int32_t& width, int32_t& height);

// The pictures of "Data\GrayscaleMaps\" ending in ".tga", sorted by name ignoring case.
std::vector<std::string> ListGrayscaleMaps();
// Lets the player pick one of the pictures in the message dialog's list; the chosen file's name
// ("Data\GrayscaleMaps\<name>"), or an empty text when none was chosen; the caller checks
// that it is an uncompressed true-colour TGA (IsTrueColourTga).
std::string ChooseGrayscaleMap();

// A row of the seat list: the seat it stands for.
struct SeatRow {
    int32_t seat;
};
// The seat list of a header for the human and computer counts: the seats opened in `seatState`
// (1 for seat 0, seat + 100 for another, 0 closed) and the rows shown. At most the 16 seats of the
// header's table are read, whatever seat count the header claims.
std::vector<SeatRow> BuildSeatList(const SGameHeader& header, int32_t humanCount, int32_t aiCount,
                                   uint8_t (&seatState)[kHeaderSeatCount]);
