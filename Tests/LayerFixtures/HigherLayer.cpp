// A library of a higher layer; calling down is fine.
int LowerLayerService();

int HigherLayerService()
{
    return 41;
}

int HigherLayerUsesTheLowerOne()
{
    return LowerLayerService();
}
