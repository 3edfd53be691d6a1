#pragma once
// The new-game choices: made by the program entry for the whole run, filled by the setup screen and
// the lobby, stored whole in every saved game.

#include "World/GameHeader.h"

#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct GameSetup {
    uint8_t bytes[264];

    static constexpr int32_t kSeatCount = 16;

    // Zeroes the record and sets the reset values: start year 1830, one human player, difficulty
    // 1, a free random seed 0..32767, seat 0 the human player of scenario seat 0, the new-game flag.
    void Reset();

    // The game kind at offset 1: 0 none, 1 first tutorial, 2 map from a picture, 3 and 5 open a
    // file, 4 new editor map, 6 open a file of the maps folder, 7 second tutorial.
    int32_t GetGameKind() const { return Read<int32_t>(1); }
    void SetGameKind(int32_t kind) { Write<int32_t>(1, kind); }
    // The setup holds the company choice back: entering the game does not open the company list.
    int32_t HoldsCompanyChoiceBack() const;
    int32_t GetStartYear() const { return Read<uint16_t>(119); }
    void SetStartYear(int32_t year) { Write<uint16_t>(119, uint16_t(year)); }
    // The difficulty 0..3 at offset 125.
    int32_t GetDifficulty() const { return bytes[125]; }
    void SetDifficulty(int32_t value) { bytes[125] = uint8_t(value); }
    int32_t GetHumanPlayers() const { return Read<uint16_t>(121); }
    void SetHumanPlayers(int32_t n) { Write<uint16_t>(121, uint16_t(n)); }
    int32_t GetComputerOpponents() const { return Read<uint16_t>(123); }
    void SetComputerOpponents(int32_t n) { Write<uint16_t>(123, uint16_t(n)); }
    int32_t IsSandbox() const { return bytes[130]; }
    void SetSandbox(int32_t on) { bytes[130] = uint8_t(on ? 1 : 0); }
    int32_t GetSeed() const { return Read<int32_t>(131); }
    // Seat values 0..15: 0 empty, 1..99 the human player of scenario seat value - 1, 100 and
    // above the computer player of scenario seat value - 100.
    int32_t GetSeatValue(int32_t seat) const { return seat >= 0 && seat < kSeatCount ? bytes[135 + seat] : 0; }
    void SetSeatValue(int32_t seat, int32_t value)
    {
        if (seat >= 0 && seat < kSeatCount)
            bytes[135 + seat] = uint8_t(value);
    }
    // The loaded file starts a new game of its scenario.
    int32_t IsNewGame() const { return bytes[151]; }
    void SetNewGame(int32_t on) { bytes[151] = uint8_t(on ? 1 : 0); }
    int32_t GetCampaignPosition() const { return bytes[196]; }
    void SetCampaignPosition(int32_t p) { bytes[196] = uint8_t(p); }
    int32_t IsCampaign() const { return bytes[197]; }
    // Sets the name of the file to open, cut to 50 characters.
    void SetFileName(const char* name)
    {
        std::memset(bytes + 17, 0, 50);
        std::memcpy(bytes + 17, name, strnlen(name, 50));
    }
    // Sets the display name of the chosen file (the scenario's title), cut to 50 characters.
    void SetTitle(const char* title)
    {
        std::memset(bytes + 68, 0, 50);
        std::memcpy(bytes + 68, title, strnlen(title, 50));
    }
    // The title (at most 50 characters), zero-terminated into `title`.
    void CopyTitle(char (&title)[51]) const
    {
        std::memcpy(title, bytes + 68, 50);
        title[50] = 0;
    }
    void SetCampaign(int32_t on) { bytes[197] = uint8_t(on ? 1 : 0); }
    // The best outcome reached at each campaign position 0..15.
    uint8_t* CampaignResults() { return bytes + 198; }
    const uint8_t* CampaignResults() const { return bytes + 198; }
    // The first campaign position not won (result below 2), or 16 when all are won.
    int32_t FindFirstOpenScenario() const;
    // Chooses computer opponents for the header's seats in use that have none, from the rows the
    // header allows (allowing more rows when they are fewer than the seats), by the setup's seed.
    // The seats in use are bounded to the 16 seats there are.
    void AssignOpponents(SGameHeader& header) const;
    // Takes the scenario's start year, human players and least opponents (outside multiplayer)
    // and its campaign flag, then chooses its opponents.
    void CopyFromScenario(SGameHeader& header, bool multiplayer);
    // The name of the file to open (at most 50 characters), zero-terminated into `name`.
    void CopyFileName(char (&name)[51]) const
    {
        std::memcpy(name, bytes + 17, 50);
        name[50] = 0;
    }

private:
    template <typename T>
    T Read(int32_t offset) const
    {
        T value;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    }
    template <typename T>
    void Write(int32_t offset, T value)
    {
        std::memcpy(bytes + offset, &value, sizeof value);
    }
};
#pragma pack(pop)
static_assert(sizeof(GameSetup) == 264);

extern GameSetup* gptGameSetup;

// Set when the last campaign scenario is won, until the setup screen clears it: meanwhile a movie
// that does not loop keeps its last frame and a result recorded in the high scores is not shown.
extern int32_t gbCampaignFinished;
