#pragma once
// The application's settings block, kept in "data\configuration\game.cfg" byte for byte. Every
// subsystem that reads an option reads it by its byte offset.

#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct GameSettings {
    uint8_t bytes[1165];

    int32_t GetInt(int32_t offset) const
    {
        int32_t value;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    }
    void SetInt(int32_t offset, int32_t value) { std::memcpy(bytes + offset, &value, sizeof value); }

    int32_t HideInterface() const { return GetInt(48); }
    int32_t SkipIntro() const { return GetInt(56); }
    int32_t CameraMode() const { return GetInt(156); }
};
#pragma pack(pop)
static_assert(sizeof(GameSettings) == 1165);
