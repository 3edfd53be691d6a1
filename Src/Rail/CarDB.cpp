// The rail cars: a car's fields and queries, its live object's click and hover, the collection.
#include "Rail/CarDB.h"

#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/EconomySession.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/WindowManager.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPiece.h"
#include "Rail/TrainDB.h"
#include "World/GameHost.h"
#include "World/GameSession.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Makes, describes and removes the rail cars. A car has two halves under one id: a record in the
// flexarray and a live RailCarObject in mObjects, bound to the record's model fields. AddCar makes
// the record, then the object, then lets Init fill both, and RemoveCar ends with the record. The
// car's queries go through global collections that may be null and then give a default such as
// null, 0 or false.
CarDB* gpdCarDB = nullptr;

namespace {

constexpr float kPi = 3.14159265f;
constexpr int32_t kTrainDetailMode = 2;
constexpr int32_t kSelectRailCar = 1;

const char* Number(char* out, int32_t size, int32_t style, double value)
{
    return FormatNumberDefault(out, size, style, value, 0);
}

} // namespace

// ---- The car.

bool RailCar::Init(int32_t newId, int32_t engineTypeId, int32_t cargo, float cellX, float cellY, int32_t dir)
{
    // AddCar must have kept and bound the live object first, because GetModel finds it by id. A
    // false return can leave the record partly filled, and AddCar then removes the car.
    const EngineType* type = gptEngineTypeDB ? gptEngineTypeDB->GetType(engineTypeId) : nullptr;
    if (!type)
        return false;
    id = newId;
    previousCar = nextCar = -1;
    piece = -1;
    direction = dir ? 1 : 0;
    offset = 0.181f;
    x = cellX;
    y = cellY;
    cargoType = cargo;
    train = -1;
    weight = type->emptyWeight;
    load = loadValue = loadPrice = 0.0f;
    valueFactor = 1.0f;
    report = 0;
    std::memset(reserved, 0, sizeof reserved);
    std::snprintf(modelName, sizeof modelName, "%s", type->modelName);
    RailVehicleModel* object = GetModel();
    if (!object)
        return false;
    object->Build(type->modelName, type->skinName[0] ? type->skinName : nullptr, cellX, cellY, true);
    object->SetScale(1.0f);
    // The type is found from the copied name, as for a loaded car, and not from engineTypeId.
    // AttachLoadModel reads engineType, so it comes after.
    if (!ResolveEngineType())
        return false;
    AttachLoadModel();
    return true;
}

bool RailCar::ResolveEngineType()
{
    // The name may come from a saved record, so its last byte is closed before the search. The id
    // is looked up afresh from the name, and 0 means no type was found.
    modelName[kModelNameBytes - 1] = 0;
    engineType = gptEngineTypeDB ? gptEngineTypeDB->FindIdByModelName(modelName) : 0;
    return engineType != 0;
}

void RailCar::AttachLoadModel()
{
    const CargoType* cargo = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(cargoType) : nullptr;
    RailVehicleModel* object = GetModel();
    const EngineType* type = GetEngineType();
    if (!cargo || !object)
        return;
    if (cargo->loadCell != 0 && type && type->showsLoads)
        object->ShowCargoIcon(0, cargo->loadCell);
    // loadPart counts from 1, with 0 for none: a value of 3 shows part 2.
    if (cargo->loadPart > 0)
        object->ShowCargoPart(cargo->loadPart - 1);
}

RailVehicleModel* RailCar::GetModel() const
{
    return gpdCarDB ? gpdCarDB->GetObject(id) : nullptr;
}

EngineType* RailCar::GetEngineType() const
{
    return gptEngineTypeDB ? gptEngineTypeDB->GetType(engineType) : nullptr;
}

RailCar* RailCar::GetNextCar() const
{
    // A link of -1 needs no test, since GetCar gives null for any id of 0 or less.
    return gpdCarDB ? gpdCarDB->GetCar(nextCar) : nullptr;
}

RailCar* RailCar::GetPreviousCar() const
{
    return gpdCarDB ? gpdCarDB->GetCar(previousCar) : nullptr;
}

Train* RailCar::GetTrain() const
{
    return gpdTrainDB ? gpdTrainDB->GetTrain(train) : nullptr;
}

float RailCar::GetLength() const
{
    const EngineType* type = GetEngineType();
    return type ? type->length : kDefaultEngineLength;
}

float RailCar::GetGrade() const
{
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    if (const RailVehicleModel* object = GetModel())
        object->GetBodyRotation(pitch, yaw, roll);
    return pitch * 0.18f;
}

bool RailCar::IsInTunnel() const
{
    const TrackPiece* p = gpdTrackDB ? gpdTrackDB->GetPiece(piece) : nullptr;
    return p && p->structureKind == 2;
}

void RailCar::GetEndPoint(float& outX, float& outY) const
{
    float heading = 0.0f;
    if (const RailVehicleModel* object = GetModel())
        heading = object->GetHeading();
    // This comes to x - sin(heading) * half and y + cos(heading) * half. A car 0.6 long at heading
    // 0 gives its own x and y + 0.3; at a quarter turn, x - 0.3 and its own y.
    const float angle = std::fmod(heading + 1.5f * kPi, 2.0f * kPi);
    const float half = GetLength() * 0.5f;
    outX = x - std::cos(angle) * half;
    outY = y - std::sin(angle) * half;
}

bool RailCar::IsNearPiece(int32_t pieceId) const
{
    // Tested first, or a car on no piece would count as near when pieceId is -1 too.
    if (piece == -1)
        return false;
    if (piece == pieceId)
        return true;
    const TrackPiece* p = gpdTrackDB ? gpdTrackDB->GetPiece(piece) : nullptr;
    return p && p->IsWithinLinks(pieceId, 2, -1);
}

int32_t RailCar::GetIconFrame() const
{
    const EngineType* type = GetEngineType();
    const CargoType* cargo = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(cargoType) : nullptr;
    const int32_t part = cargo ? cargo->loadPart : 0;
    // Each load part from 1 to 8 moves the picture on by four: firstPicture 40 with part 2 gives
    // 48. Other parts keep the first picture.
    return (type ? type->firstPicture : 0) + (part >= 1 && part <= 8 ? 4 * part : 0);
}

// Stand-in: the cars keep no follow slots until the trains' routing is built.
int32_t RailCar::GetFollowCar(int32_t) const
{
    return -1;
}

void RailCar::GetTooltip(char* text, int32_t size) const
{
    if (size <= 0)
        return;
    // Emptied at once, so a car without a train or type, or of a kind not handled below, ends with
    // an empty text.
    text[0] = 0;
    const Train* owner = GetTrain();
    const EngineType* type = GetEngineType();
    if (!owner || !type)
        return;
    const bool sandbox = gptGameSession && gptGameSession->IsSandbox();
    const CargoType* cargo = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(cargoType) : nullptr;
    char a[64] = {}, b[64] = {}, c[64] = {};
    switch (type->kind) {
    case kCarKindSpecial0:
        std::snprintf(text, size_t(size), "%s", GetText(197));
        break;
    case kEngineKindCargoCar: {
        const char* cargoName = cargo ? TranslateName(cargo->name) : "";
        if (sandbox) {
            std::snprintf(text, size_t(size), "%s", cargoName);
            break;
        }
        // The load is a share of 1, so 0.5 is shown as 50. A negative value is shown as 0.
        Number(b, int32_t(sizeof b), 8, double(load) * 100.0);
        Number(c, int32_t(sizeof c), 11, double(std::fmax(0.0f, loadValue * valueFactor)));
        FormatText(text, size, GetText(196), cargoName, b, c);
        if (cargo && cargo->mail && owner->hasKind4Car) {
            // The addition starts on the terminator and gets only the room left: in 512 bytes with
            // 40 used, 472.
            const size_t used = std::strlen(text);
            std::snprintf(text + used, size_t(size) - used, "%s", GetText(3515));
        }
        break;
    }
    case kEngineKindLocomotive:
    case kEngineKindTender: {
        const LocomotiveType* loco = owner->GetLocomotiveType();
        std::snprintf(a, sizeof a, "%s", loco ? loco->name : type->modelName);
        Number(b, int32_t(sizeof b), 0, loco ? double(int32_t(loco->topSpeed)) : 0.0);
        Number(c, int32_t(sizeof c), 0, double(EconomySession::CurrentYear() - owner->locomotiveYear));
        FormatText(text, size, GetText(195), a, b, c);
        break;
    }
    case kCarKindSpecial4:
        std::snprintf(text, size_t(size), "%s", GetText(sandbox ? 911 : 198));
        break;
    case kCarKindSpecialMode:
        std::snprintf(text, size_t(size), "%s", GetText(2907));
        break;
    default:
        break;
    }
}

void RailCar::AgeCargo() {}

void RailCar::OnRemove()
{
    // UnmarkPieces reads piece, train and id from the record, so this must run while the record
    // still stands.
    if (piece != -1)
        UnmarkPieces();
    if (RailVehicleModel* object = GetModel())
        object->DestroyModel();
}

// ---- The live object.

void RailCarObject::OnClick()
{
    const RailCar* car = gpdCarDB ? gpdCarDB->GetCar(mCarId) : nullptr;
    const Train* train = car ? car->GetTrain() : nullptr;
    if (!train)
        return;
    PlayUiSound(33, 0.5f);
    GetGameHost().SetGameWindowMode(kTrainDetailMode, train->id);
    if (gptGameSession)
        gptGameSession->SelectObject(1, kSelectRailCar, train->headCar);
}

void RailCarObject::OnHover()
{
    const RailCar* car = gpdCarDB ? gpdCarDB->GetCar(mCarId) : nullptr;
    // Stand-in: the track tool tells no bulldoze mode yet, so the tooltip always shows.
    if (!car || !gptWindowManager)
        return;
    char text[512];
    car->GetTooltip(text, int32_t(sizeof text));
    gptWindowManager->SetHelpText(text, 3, 0);
}

void RailCarObject::OnHoverEnd()
{
    if (gptWindowManager)
        gptWindowManager->SetHelpText("", 3, 0);
}

// ---- The collection.

CarDB::CarDB() : flexarray(0, kRecordSize, 10, 20, 0, 0, 0) {}

CarDB::~CarDB()
{
    // The base destructor can no longer reach this class's ClearAll, so the live objects are
    // destroyed here.
    ClearAll();
}

RailCar* CarDB::GetCar(int32_t id) const
{
    // The flexarray can hold records of varied length, so the size is checked before the bytes are
    // read as a RailCar. Id 0 is never a car, which lets AddCar return it for failure.
    if (id <= 0 || !IsUsed(id) || GetLength(id) != kRecordSize)
        return nullptr;
    return static_cast<RailCar*>(GetById(id));
}

RailCarObject* CarDB::GetObject(int32_t id) const
{
    return id > 0 && size_t(id) < mObjects.size() ? mObjects[size_t(id)] : nullptr;
}

int32_t CarDB::AddCar(int32_t engineTypeId, int32_t cargo, float x, float y, int32_t direction)
{
    RailCar blank;
    // objectImage has to be zero in the record and Init does not write it.
    std::memset(&blank, 0, sizeof blank);
    const int32_t id = AddRecord(&blank, kRecordSize, 0, 0);
    RailCar* car = GetCar(id);
    if (!car)
        return 0;
    auto* object = CreateObject<RailCarObject>(id);
    if (!object) {
        flexarray::RemoveRecord(id);
        return 0;
    }
    // Kept before Init, which reaches the object through gpdCarDB; that pointer must already be
    // this collection.
    Keep(id, object);
    object->Bind(&car->model);
    car->id = id;
    if (!car->Init(id, engineTypeId, cargo, x, y, direction)) {
        RemoveCar(id);
        return 0;
    }
    return id;
}

void CarDB::RemoveCar(int32_t id)
{
    if (RailCar* car = GetCar(id))
        car->OnRemove();
    if (RailCarObject* object = GetObject(id)) {
        mObjects[size_t(id)] = nullptr;
        DestroyObject(object);
    }
    // The base version is named outright because this class's RemoveRecord calls RemoveCar and
    // would recurse. The record goes last, as OnRemove and the bound object use it.
    if (IsUsed(id))
        flexarray::RemoveRecord(id);
}

void CarDB::Keep(int32_t id, RailCarObject* object)
{
    // Slots grow to fit the id: keeping id 5 with three slots makes six, with null at 3 and 4.
    // RemoveCar or DestroyObjects later destroys the object.
    if (size_t(id) >= mObjects.size())
        mObjects.resize(size_t(id) + 1, nullptr);
    mObjects[size_t(id)] = object;
}

void CarDB::DestroyObjects()
{
    for (RailCarObject*& object : mObjects)
        DestroyObject(object);
    mObjects.clear();
}

void CarDB::ClearAll()
{
    // The objects are bound to fields inside the records, so they go first. OnRemove is not called
    // on this path.
    DestroyObjects();
    flexarray::ClearAll();
}
