#pragma once
// The new-game choices: made by the program entry for the whole run, filled by the setup screen and
// the lobby, stored whole in every saved game.

#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct GameSetup {
    uint8_t bytes[264];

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
    int32_t IsSandbox() const { return bytes[130]; }
    int32_t GetCampaignPosition() const { return bytes[196]; }
    int32_t IsCampaign() const { return bytes[197]; }
    // Sets the name of the file to open, cut to 50 characters.
    void SetFileName(const char* name)
    {
        std::memset(bytes + 17, 0, 50);
        std::memcpy(bytes + 17, name, strnlen(name, 50));
    }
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
