// The world map's tree types: the tree types file read into the terrain's tree models and the
// choice, thinning and placement tables; each tree's place, model and thinning looked up from
// them; the tree kind and stage of a cell; and the quadrant bits by which buildings and track
// hide the trees under them.
#include "World/WorldMap.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/World.h"
#include "World/TreeTypes.h"

#include <algorithm>
#include <string>

namespace {

// Loads the tree types once and afterwards answers lookups from the tables built then.
// LoadTreeTypes has to run before GetTreeInstance can find a tree, and FreeTreeTypes drops tables
// and models so that a later load starts afresh. Models are known by their running number, which
// the registration, the model list and the choice table share. A cell's type byte holds kind and
// stage together, while its tree state holds four quadrant bits that RefreshTreeQuadrants derives
// from the blocked sub-cells.
constexpr const char* kTreeTypesFile = "data\\TreeTypes\\TreeTypes.txt";

// The whole file, or false when it cannot be opened.
bool ReadTreeTypesText(std::string& text)
{
    const int32_t slot = OpenStream(kTreeTypesFile, kStreamReadMemory, 0, 0);
    if (slot < 0)
        return false;
    const int32_t size = GetStreamFileSize(slot);
    // A failed size query counts as an empty file, which still returns true and simply yields no
    // types.
    text.assign(size_t(std::max(size, 0)), '\0');
    const int32_t read = size > 0 ? ReadStream(slot, text.data(), size) : 0;
    // A short read is cut to what arrived, so the parser does not meet the zero bytes of the
    // unfilled rest.
    text.resize(size_t(std::max(read, 0)));
    CloseStream(slot);
    return true;
}

// The callers carry on sensibly afterwards, by returning or leaving their loop, and do not rely on
// this call ending the program. The name is null when the file itself is the trouble.
void FatalTreeTypesError(int32_t textNumber, const char* name)
{
    char message[512];
    FormatText(message, int32_t(sizeof message), GetText(textNumber), kTreeTypesFile, name);
    FatalError(message);
}

} // namespace

void WorldMap::LoadTreeTypes()
{
    if (mTreeTypesLoaded)
        return;
    RunLoadingPump();
    // Set before the file is read, so a failed load is not tried again until FreeTreeTypes clears
    // the flag.
    mTreeTypesLoaded = 1;
    mTreeTypeCount = 0;
    trees::ClearFamilies();
    std::string text;
    if (!ReadTreeTypesText(text)) {
        FatalTreeTypesError(425, nullptr);
        // The tables are built on this path too, from the emptied families, so that nothing of an
        // earlier load remains in them.
        trees::BuildTreeTypeTables();
        trees::BuildTreePlacementTables();
        return;
    }
    EngineSettings* settings = gptWorld ? &gptWorld->Settings() : nullptr;
    const int32_t textureClass = settings ? settings->textureClass : 0;
    // The texture class is changed just for the two tree texture slots and put back below; left in
    // place it would affect later texture loads.
    if (settings)
        settings->textureClass = 2;
    treesTextureSlot = LoadTextureSlot("Trees");
    LoadTextureSlot("Stumps");
    if (settings)
        settings->textureClass = textureClass;
    treeTextureInUse = treesTextureSlot;
    RunLoadingPump();

    // Counts accepted models, not lines. A refused line leaves i alone, so the numbers stay
    // without gaps.
    int32_t i = 0;
    for (const trees::TreeTypeLine& line : trees::ReadTreeTypeLines(text.data(), int32_t(text.size()))) {
        RunLoadingPump();
        bool noSize = false;
        if (!trees::RegisterTreeModel(line.name.c_str(), i, &noSize)) {
            // A model without a size ends the loading, keeping the types read so far; any other
            // refusal skips that line alone.
            if (noSize) {
                FatalTreeTypesError(426, line.name.c_str());
                break;
            }
            continue;
        }
        const uint8_t letter = uint8_t(line.letter);
        // Letters become 1, 2, 3 and so on in either case, so both c and C give 3. Bytes below A
        // give 0, and so do bytes from 128 up, which are negative as int8_t.
        const int32_t letterCode = int8_t(letter) < 'A' ? 0 : ToUpperChar(letter) - 64;
        const std::string modelFile = line.name + "_Body.3dv";
        ModelInstance* model = CreateObject<ModelInstance>(nullptr, modelFile.c_str(), nullptr);
        // Each registered number gets one model, in the same order, which keeps the model list in
        // step with the numbers in the tables.
        AddTreeModel(model, letterCode, line.value);
        if (++i >= trees::kMaxModels)
            break;
    }
    mTreeTypeCount = i;
    trees::BuildTreeTypeTables();
    trees::BuildTreePlacementTables();
}

// Does nothing unless a load was begun, so a second call in a row has no effect.
void WorldMap::FreeTreeTypes()
{
    if (!mTreeTypesLoaded)
        return;
    mTreeTypesLoaded = 0;
    mTreeTypeCount = 0;
    trees::FreeTreePlacementTables();
    DestroyTreeModels();
}

int32_t WorldMap::GetTreeKind(int32_t x, int32_t y)
{
    return GetTreeType(x, y) / trees::kStages;
}

// Replaces the kind and keeps the stage, the remainder of the type byte. The kind is not wrapped
// here as it is in PaintTrees, so it must be a valid one.
void WorldMap::SetTreeKind(int32_t x, int32_t y, int32_t kind)
{
    SetTreeType(x, y, uint8_t(GetTreeType(x, y) % trees::kStages + trees::kStages * kind));
}

// Rebuilds all four bits from the blocked sub-cells, so a quadrant that has become free loses its
// bit again.
void WorldMap::RefreshTreeQuadrants(int32_t x, int32_t y)
{
    if (!mBitmapA || !mBitmapB)
        return;
    int32_t bits = 0;
    for (int32_t j = 0; j < 2; ++j) {
        for (int32_t i = 0; i < 2; ++i) {
            // A cell is four sub-cells wide and a quadrant two, tested with a border of one on
            // each side. For x = 3 and i = 1 the quadrant is 14 to 15 and the test runs from 13 to
            // 16, so a neighbour's building can set the bit as well.
            const int32_t sx0 = std::max(4 * x + 2 * i - 1, 0), sx1 = std::min(4 * x + 2 * i + 2, mSubCellsX - 1);
            const int32_t sy0 = std::max(4 * y + 2 * j - 1, 0), sy1 = std::min(4 * y + 2 * j + 2, mSubCellsY - 1);
            bool occupied = false;
            for (int32_t sy = sy0; sy <= sy1 && !occupied; ++sy)
                for (int32_t sx = sx0; sx <= sx1 && !occupied; ++sx)
                    occupied = IsSubCellBlocked(sx, sy, kLayersAandB) != 0;
            // The bit number is i + 2 * j: the quadrant with i = 0 and j = 1 sets bit 2, the value
            // 4.
            if (occupied)
                bits |= 1 << (i + 2 * j);
        }
    }
    SetTreeState(x, y, bits);
    if (Scene* scene = GetWorldScene())
        scene->RequestRedraw();
}

// Both ends of the rectangle are included.
void WorldMap::OnCellsChanged(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            RefreshTreeQuadrants(x, y);
}

// Returns 1 and fills the outputs asked for when slot n of the cell shows a tree, otherwise 0 with
// the outputs untouched. Cell coordinates count within a chunk, not across the map.
int32_t WorldMap::GetTreeInstance(int32_t cellX, int32_t cellY, int32_t n, int32_t treeType, float* x, float* z,
                                  ModelInstance** model, uint8_t* flag)
{
    // A type byte past the last kind (a damaged block or an old editor map) stands for no tree.
    if (treeType < 0 || treeType >= trees::kTypes || n < 0 || n >= trees::kSlots || cellX < 0 ||
        cellX >= trees::kChunkCells || cellY < 0 || cellY >= trees::kChunkCells || !trees::HavePlacementTables())
        return 0;
    // A number from 0 to 63 fixed by the cell's place, 19 for cell (3, 2). Because it is not
    // random, a cell gets the same model and the same thinning at each lookup.
    const int32_t hash = (cellX | (cellY * 8)) & 63;
    const int32_t kind = treeType / trees::kStages, stage = treeType % trees::kStages;
    const uint16_t choice = trees::GetTreeChoice(kind, stage, n, hash);
    if (choice == trees::kNoModel)
        return 0;
    // A level of 0, or one beyond the last table, thins nothing.
    if (treeThinningLevel > 0 && treeThinningLevel <= trees::kThinningLevels &&
        trees::IsTreeThinned(treeThinningLevel, kind, stage, n, hash))
        return 0;
    const trees::TreePlacement* entry = trees::GetTreePlacement(trees::CategoryOfType(treeType), n, cellX, cellY);
    if (x)
        *x = entry->x;
    if (z)
        *z = entry->z;
    // The flag is written just when the model is asked for too; a caller passing flag alone gets
    // nothing in it.
    if (model) {
        *model = GetTreeModel(choice);
        if (flag)
            *flag = entry->quadrantFlags;
    }
    return 1;
}
