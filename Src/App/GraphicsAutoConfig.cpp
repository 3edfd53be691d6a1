// The automatic graphics configuration: a detail preset, resolution, gamma, cursor mode and
// texture class chosen from the hardware speed score and the display card.
#include "App/GraphicsAutoConfig.h"

#include "App/Application.h"
#include "App/CommandLine.h"
#include "App/DetailLevels.h"
#include "Engine/Core/SystemInfo.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Shell/World.h"

namespace {

// The first matching row wins, so narrow rows must stand before broad ones: "sis" with "30" comes
// before "sis" with "3", and "sis" with an empty second text comes last as the catch-all.
constexpr DisplayCardRow kCards[] = {
    {"trident blade", "", 1.0f, 0, 0, 1.0f}, {"blade", "", 1.0f, 0, 0, 1.0f},
    {"rage", "", 1.0f, 0, 0, 1.0f},          {"i810", "", 1.0f, 0, 0, 1.0f},
    {"82810", "", 1.0f, 0, 0, 1.0f},         {"ProSavage", "", 1.0f, 0, 0, 1.0f},
    {"Voodoo3", "", 1.9f, 0, 0, 1.0f},       {"Voodoo5", "", 1.0f, 0, 0, 1.0f},
    {"Voodoo4", "", 1.0f, 0, 0, 1.0f},       {"glint", "", 1.0f, 0, 0, 1.0f},
    {"oxygen", "", 1.0f, 0, 0, 1.0f},        {"3dlabs", "", 1.0f, 0, 0, 1.0f},
    {"savage", "", 1.0f, 0, 0, 1.0f},        {"radeon", "", 1.0f, 1, 0, 1.0f},
    {"geforce", "", 1.0f, 1, 0, 1.0f},       {"TNT", "", 1.0f, 1, 0, 1.0f},
    {"sis", "30", 1.0f, 0, 1, 0.7f},         {"sis", "65", 1.0f, 1, 1, 0.7f},
    {"sis", "74", 1.0f, 1, 1, 0.7f},         {"sis", "3", 1.0f, 0, 1, 0.7f},
    {"sis", "6", 1.0f, 1, 1, 0.7f},          {"sis", "7", 1.0f, 1, 1, 0.7f},
    {"sis", "", 1.0f, 0, 1, 0.7f},           {"matrox", "", 1.0f, 1, 0, 1.0f},
    {"g400", "", 1.0f, 1, 0, 0.75f},         {"g450", "", 1.0f, 1, 0, 0.85f},
    {"g550", "", 1.0f, 1, 0, 0.7f},          {"parhelia", "", 1.0f, 1, 0, 1.0f},
    {"nforce", "", 1.0f, 1, 0, 0.75f},       {"nvidia", "", 1.0f, 1, 0, 1.0f},
    {"nforce", "", 1.0f, 1, 0, 1.0f},        {"i845", "", 1.0f, 1, 0, 1.0f},
    {"82845", "", 1.0f, 1, 0, 1.0f},         {"i865", "", 1.0f, 1, 0, 1.0f},
    {"82865", "", 1.0f, 1, 0, 1.0f},         {"extreme", "", 1.0f, 1, 0, 1.0f},
    {"kyro", "", 1.0f, 1, 1, 1.0f},          {"power", "vr", 1.0f, 1, 1, 1.0f},
    {"Voodoo", "3", 1.9f, 0, 0, 1.0f},       {"Voodoo", "4", 1.0f, 0, 0, 1.0f},
    {"Voodoo", "5", 1.0f, 0, 0, 1.0f},       {"Voodoo", "", 1.4f, 0, 0, 1.0f},
    {"3dfx", "", 1.0f, 0, 0, 1.0f},          {"Prophet", "", 1.0f, 1, 1, 1.0f},
};
constexpr int32_t kCardCount = int32_t(sizeof kCards / sizeof kCards[0]);
// Adding or removing a row means changing this number too.
static_assert(kCardCount == 44);

// The adapter name is looked at up to this many characters.
constexpr int32_t kAdapterNameLength = 100;

// The 64-bit type keeps the memory comparisons below in 64-bit arithmetic.
constexpr uint64_t kMegabyte = 1024u * 1024u;

} // namespace

// Returns the first row whose texts all occur in the adapter name, or -1 when none does.
// Characters beyond the length limit can't contribute to a match.
int32_t MatchDisplayCard(const char* adapterName)
{
    char name[kAdapterNameLength + 1];
    CopyTextBounded(name, adapterName, kAdapterNameLength);
    for (int32_t row = 0; row < kCardCount; ++row) {
        const DisplayCardRow& card = kCards[row];
        if (!FindSubstring(name, card.first, 0))
            continue;
        // An empty second text asks for nothing more; otherwise both texts must occur, in any
        // order.
        if (card.second[0] && !FindSubstring(name, card.second, 0))
            continue;
        return row;
    }
    return -1;
}

int32_t MatchDisplayCard()
{
    return MatchDisplayCard(GetDisplayAdapterName());
}

// Clamps instead of failing, so the -1 of an unmatched card would yield row 0. Callers must test
// for -1 first.
const DisplayCardRow& GetDisplayCardRow(int32_t row)
{
    return kCards[row < 0 ? 0 : row >= kCardCount ? kCardCount - 1 : row];
}

// Turns the speed score into a hardware class, the class into a detail preset, and then sets the
// display fields and the texture class. Without a world only the detail levels are set, and
// nothing is saved.
void Application::AutoConfigureGraphics()
{
    EngineSettings* engine = gptWorld ? &gptWorld->Settings() : nullptr;
    const int32_t card = MatchDisplayCard();

    // Class 2, which means preset 3, stands when there is no world or no measured score.
    int32_t hardwareClass = 2;
    const float score = engine ? float(engine->hardwareSpeedScore) : 0.0f;
    // A missing engine gives score 0, so the engine pointer is valid inside this block.
    if (score >= 0.001f) {
        float factor = 1.0f;
        if (card >= 0) {
            factor = kCards[card].speedFactor;
            engine->gamma = kCards[card].gamma;
            if (kCards[card].quirk)
                engine->cardQuirk = 1;
        }
        // The card's factor corrects the score before it is classed: a product of 1.2 lies below
        // 1.4 and gives class 4, preset 8.
        hardwareClass = HardwareClassOfScore(score * factor);
    }
    const int32_t gamePreset = gCommandLine.gameSettingsPreset;
    const bool commandLinePreset = gamePreset != 0 && gamePreset != 9;
    // A preset from the command line, other than 0 and 9, lowers the class by one and caps it at
    // 4. Class 9 becomes 4 and so preset 8; class 2 becomes 1 and so preset 0.
    if (commandLinePreset) {
        hardwareClass -= 1;
        hardwareClass = hardwareClass < 0 ? 0 : hardwareClass > 4 ? 4 : hardwareClass;
    }

    const int32_t preset = PresetOfHardwareClass(hardwareClass);
    // Class 0 has no preset: the channels keep their levels and channel 0 records that no single
    // preset applies.
    if (preset != -1)
        SetDetailPreset(preset);
    else
        settings.detailLevels[0] = -1;
    ApplyDetailSettings(0, 1);

    // Any command line preset, 9 included, leaves the cursor and resolution fields alone.
    if (engine && gamePreset == 0) {
        engine->engineCursor = 0;
        // The captured system cursor suits this system unless the card says otherwise.
        engine->capturedCursor = card >= 0 ? kCards[card].capturedCursor : 1;
        // Class 6 begins at a corrected score of 2.4.
        const bool large = hardwareClass >= 6;
        engine->screenWidth = large ? 1024 : 800;
        engine->screenHeight = large ? 768 : 600;
    }

    if (engine) {
        const uint64_t physical = GetTotalPhysicalMemory();
        const uint64_t texture = uint64_t(gptWorld->GetTotalTextureMemory());
        int32_t textureClass = 0;
        // With texture compression the class stays 0 whatever the memory. Otherwise 256 MB of main
        // memory with 64 MB of texture memory gives class 1, and 128 MB of texture memory with
        // shaders gives class 2.
        if (!gptWorld->hasTextureCompression) {
            if (physical < 150 * kMegabyte)
                textureClass = 0;
            else if (texture < 50 * kMegabyte && physical < 180 * kMegabyte)
                textureClass = 0;
            else if (gptWorld->hasShaders && texture >= 80 * kMegabyte && physical > 210 * kMegabyte)
                textureClass = 2;
            else
                textureClass = 1;
        }
        engine->textureClass = textureClass;
    }
    // Saving comes last so that the file receives the finished choice.
    if (gptWorld)
        SaveSettings(1);
}
