#pragma once
// The airplane types of "data\Other\AirplaneTypes.txt": per row a model base name, the bird flag,
// the years it flies in and the constants of its autopilot and flight model. The 92-byte row is
// copied into every flying vehicle's stored record, so its layout is fixed.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct AirplaneType {
    char name[32];       // the model base name ("%1_Body.3dv"), always terminated
    int32_t bird;        // non-zero: a goose, never spawned as an airplane
    int32_t firstYear;
    int32_t lastYear;
    float cruiseHeight;  // height above the ground the autopilot keeps
    float clearance;     // least height above the ground ahead
    float lookAhead;     // distance ahead probed for the ground, also the autopilot's speed per day
    float mass;          // at least 0.1
    float inverseMass;   // 1 / mass
    float liftFactor;
    float maxThrottle;
    float baseDrag;
    float elevatorTrim;
    float aileronRate;
    float elevatorRate;
    float rudderRate;
};
#pragma pack(pop)
static_assert(sizeof(AirplaneType) == 92);
static_assert(offsetof(AirplaneType, cruiseHeight) == 44);
static_assert(offsetof(AirplaneType, mass) == 56);
static_assert(offsetof(AirplaneType, rudderRate) == 88);

constexpr int32_t kMaxAirplaneTypes = 32;
constexpr int32_t kAirplaneTypeNameLength = 31;
constexpr float kAirplaneLeastMass = 0.1f;

// Reads the rows of the file's text into `rows` (at most kMaxAirplaneTypes) and gives their
// count. Records are separated by white space: a name token, then three integers and eleven
// decimals (cruise height, clearance, look-ahead, base drag, lift factor, maximum throttle, mass,
// elevator trim, aileron, elevator and rudder rates). A name token that begins with ';' starts a
// comment to the end of its line, and so does a name holding a zero byte. A name longer than 31 characters is cut there; a field that is
// not a number drops its record and reading goes on at the next line; a record the end of the
// text cuts short is dropped.
int32_t ReadAirplaneTypes(const char* text, int32_t length, AirplaneType* rows);
