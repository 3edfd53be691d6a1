#pragma once
// The rail cars (gpdCarDB): variable records, each a 980-byte car, no sorted order; owned by the
// world map. A car is one vehicle of a train: its place in the train's chain, its position on the
// track, its engine type and cargo, its load and the load's value. The record is saved as it is
// held: a zero image where the world object stands in memory (the live rail vehicle model is kept
// beside the record, by id), the model's own fields at 570, the car's at 842.

#include "Engine/Core/FlexArray.h"
#include "Rail/RailVehicleModel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct EngineType;
struct Train;
struct TrackPiece;

#pragma pack(push, 1)
struct RailCar {
    static constexpr int32_t kPieceOffset = 854;
    static constexpr int32_t kTrainOffset = 912;
    static constexpr int32_t kModelNameBytes = 30;

    uint8_t objectImage[570]; // zero: the world object lives beside the record
    RailVehicleFields model;
    int32_t id;
    int32_t previousCar;      // toward the head, -1 none
    int32_t nextCar;          // toward the tail, -1 none
    int32_t piece;            // -1 none
    int32_t direction;        // 1 toward end 1 (offset growing), 0 toward end 0
    float offset;             // along the piece, 0..0.362
    float x;                  // map position in cells
    float y;
    char modelName[kModelNameBytes];
    int32_t engineType;
    int32_t cargoType;        // 0 none
    int32_t train;            // -1 none
    float weight;
    float load;               // part of a full car, 0..1
    float loadValue;
    float valueFactor;
    float loadPrice;
    int32_t report;           // the head car's pieces crossed in its last move
    uint8_t reserved[40];

    // ---- Set-up and the saved form (CarDB.cpp).
    // The fields of a new car, its model built; false when the model could not be made.
    bool Init(int32_t newId, int32_t engineTypeId, int32_t cargo, float cellX, float cellY, int32_t dir);
    // The engine type named by the model name (any letter case); false when none has it.
    bool ResolveEngineType();
    void AttachLoadModel();

    // ---- Queries.
    RailVehicleModel* GetModel() const;
    EngineType* GetEngineType() const;
    RailCar* GetNextCar() const;
    RailCar* GetPreviousCar() const;
    Train* GetTrain() const;
    int32_t GetCargoType() const { return cargoType; }
    float GetLength() const;
    float GetGrade() const;
    bool IsInTunnel() const;
    void ReverseDirection() { direction = direction ? 0 : 1; }
    void GetEndPoint(float& outX, float& outY) const;
    bool IsNearPiece(int32_t pieceId) const;
    int32_t GetIconFrame() const;
    float GetCarIconScale() const { return 1.0f; }
    // The track piece the car stands on and its train; -1 none.
    int32_t GetPieceId() const { return piece; }
    int32_t GetTrainId() const { return train; }
    // The car held in the car's first (0) or second (1) follow slot; -1 none.
    int32_t GetFollowCar(int32_t slot) const;
    void GetTooltip(char* text, int32_t size) const;

    // ---- On the track (RailCarTrack.cpp).
    int32_t Move(float distance, int32_t& outReport, int32_t& outPieces, int32_t target);
    void SetPiece(int32_t newPiece, float newOffset);
    int32_t FollowCarAhead();
    void ParkTrainCars();
    void PlaceFromBogies(int32_t reportPieces);
    void MarkPieces(int32_t pieceId, int32_t dir);
    void UnmarkPieces();
    int32_t CountPiecesTo(int32_t pieceId, int32_t n) const;
    bool IsParked() const;

    // One day of ageing of the cargo's value.
    void AgeCargo();
    // Before the record goes: its marks and its model.
    void OnRemove();
};
#pragma pack(pop)
static_assert(sizeof(RailCar) == 980);
static_assert(offsetof(RailCar, model) == 570);
static_assert(offsetof(RailCar, model) + offsetof(RailVehicleFields, whistleRequest) == 826);
static_assert(offsetof(RailCar, id) == 842);
static_assert(offsetof(RailCar, piece) == RailCar::kPieceOffset);
static_assert(offsetof(RailCar, modelName) == 874);
static_assert(offsetof(RailCar, engineType) == 904);
static_assert(offsetof(RailCar, train) == RailCar::kTrainOffset);
static_assert(offsetof(RailCar, report) == 936);
static_assert(offsetof(RailCar, reserved) == 940);

// The live object of a car: the rail vehicle model with the car's click, hover and label.
class RailCarObject : public RailVehicleModel {
public:
    explicit RailCarObject(int32_t carId) : mCarId(carId) {}
    int32_t IsRailCar() override { return 1; }
    float GetLabelHeight() override { return 38.0f; }
    float GetIconHeight() override { return 34.0f; }
    void OnClick() override;
    void OnHover() override;
    void OnHoverEnd() override;
    int32_t GetCarId() const { return mCarId; }

private:
    int32_t mCarId;
};

class CarDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 980;
    static constexpr int32_t kTagStart = 19001, kTagCars = 19002, kTagEnd = 19003;

    CarDB();
    ~CarDB() override;

    RailCar* GetCar(int32_t id) const;
    RailCarObject* GetObject(int32_t id) const;
    // A new car of the engine type at the cell, facing the direction: its id, 0 when the car could
    // not be made.
    int32_t AddCar(int32_t engineTypeId, int32_t cargo, float x, float y, int32_t direction);
    void RemoveCar(int32_t id);
    void RemoveRecord(int32_t id) override { RemoveCar(id); }
    void ClearAll() override;

    // The saved block: tag 19001, the records, tag 19002, each car's model in id order, tag 19003.
    // Save: the car count or -1; Load: the bytes read, or -1 for a damaged block (the collection
    // is then empty); `missingType` names a model no engine type has when that refused it.
    int32_t Save(int32_t slot);
    int32_t Load(int32_t slot);
    const char* GetMissingType() const { return mMissingType[0] ? mMissingType : nullptr; }

private:
    void Keep(int32_t id, RailCarObject* object);
    void DestroyObjects();
    bool ChainsAreWhole() const;

    std::vector<RailCarObject*> mObjects; // by id, null where none
    char mMissingType[RailCar::kModelNameBytes + 1] = {};
};

extern CarDB* gpdCarDB;
