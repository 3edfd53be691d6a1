// Stand-in: reading a model from its pack entry. Until the packs exist no entry can be opened, so
// the model stays empty.
#include "Engine/Scene/Model.h"

Model::Model(int32_t entry)
{
    Read(entry);
}

bool Model::Read(int32_t entry)
{
    Release();
    packEntry = entry;
    return false;
}
