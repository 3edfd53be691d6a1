// The trees of the assembled game folder: every model the tree types file names is there, every
// family a tree kind names has a model, and the terrain's "Trees" and "Stumps" textures are found;
// so are the map labels' marker models.
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "World/TreeTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(TreeContentTest, EveryTreeModelAndEveryFamilyOfTheKindsIsThere)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(VELMORA_GAME_DIR);
    PackSystem* packs = CreateObject<PackSystem>();
    gptPackSystem = packs;

    std::ifstream in("data/TreeTypes/TreeTypes.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    const std::vector<trees::TreeTypeLine> lines = trees::ReadTreeTypeLines(bytes.data(), int32_t(bytes.size()));
    ASSERT_FALSE(lines.empty());
    trees::ClearFamilies();
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(trees::RegisterTreeModel(lines[i].name.c_str(), int32_t(i), nullptr)) << lines[i].name;
        EXPECT_TRUE(packs->HasFile((lines[i].name + "_Body").c_str(), 0, ".3dv")) << lines[i].name;
    }
    for (int32_t k = 0; k < trees::kKinds; ++k)
        for (const trees::KindEntry& entry : trees::Kinds()[k].entries)
            if (entry.family) {
                const trees::TreeFamily& family = trees::Families()[trees::FindFamily(entry.family)];
                EXPECT_EQ(CompareTextIgnoringCase(family.name, entry.family), 0) << entry.family;
                EXPECT_GT(family.typeCount, 0) << "kind " << k << " " << entry.family;
            }
    for (const char* texture : {"Trees_A", "Stumps_A"})
        EXPECT_TRUE(packs->HasFile(texture, 0, ".tga")) << texture;
    for (const char* marker : {"Marker01_Body", "Marker11_Body"})
        EXPECT_TRUE(packs->HasFile(marker, 0, ".3dv")) << marker;
    trees::ClearFamilies();
    gptPackSystem = nullptr;
    DestroyObject(packs);
    std::filesystem::current_path(previous);
}

} // namespace
