/*
 * Registers an engine type from a value-initialised record in which only the model name, kind,
 * length and weight are set.
 */
#include "Support/RailTypes.h"

#include "Economy/EngineTypeDB.h"

#include <cstdio>

int32_t AddBareEngineType(const char* modelName, int32_t kind, float length)
{
    if (!gptEngineTypeDB)
        return 0;
    EngineType type{};
    std::snprintf(type.modelName, sizeof type.modelName, "%s", modelName);
    type.kind = kind;
    type.length = length;
    type.emptyWeight = 10.0f;
    return gptEngineTypeDB->AddRecord(&type, 0, 0, 0);
}
