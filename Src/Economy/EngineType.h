#pragma once
// An engine type (`EngineType`): one kind of rail vehicle as a model (a locomotive, a tender, a
// freight car or another car), read from a ".car" file of "Data/EngineTypes/" and, for a cargo car,
// its ".cgo" companion. Held in `gptEngineTypeDB` only, never saved.

#include "Economy/TypeFiles.h"

#include <cstdint>

class ImageBag;

// Kinds of engine types; 0, 4 and 5 are special cars that stops or game modes ask for.
constexpr int32_t kEngineKindCargoCar = 1;
constexpr int32_t kEngineKindLocomotive = 2;
constexpr int32_t kEngineKindTender = 3;

// The model's length when its length model is missing, in cells.
constexpr float kDefaultEngineLength = 1.0f;

struct EngineType {
    char imageBagName[60];   // the bag of the vehicle's pictures
    int32_t firstPicture;    // its first picture in that bag
    int32_t kind;
    char displayName[60];    // translated for display; "XXX" for files older than version 1002
    char modelName[30];      // the base of the model files; locomotive types name it
    char skinName[30];
    char fileBaseName[60];   // the ".cgo" companion; also decides the shows-loads flag
    float emptyWeight;
    float loadedFigure;      // from the ".cgo" file for cargo cars, else the empty weight
    int32_t firstYear;
    int32_t lastYear;
    float length;            // cells
    char cargoKey[21];       // from the ".cgo" file, upper-cased
    int32_t locomotiveTypeId; // the locomotive type that links to this one (0 none)
    ImageBag* imageBag;      // held while the type exists
    uint8_t showsLoads;      // a car of the type shows its cargo's load picture

    // Read from the ".car" file and dropped.
    int32_t version;
    int32_t unused8;
    uint8_t unused256[2];
    uint8_t unused262[2];

    // Whether the vehicle may be bought now by the company and player (0: none).
    bool IsAvailable(int32_t companyId, int32_t playerId) const;
};

// Reads one ".car" file into the zeroed record and, for a cargo car, "Data/EngineTypes/<file base
// name>.cgo" when it opens (a short one keeps its missing bytes 0). Refused: a short ".car".
TypeFileResult ReadEngineTypeFile(const char* path, EngineType& type);
