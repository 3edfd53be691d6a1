// A library of a lower layer that calls up into a higher one: the link check must name the call.
int HigherLayerService();

int LowerLayerService()
{
    return HigherLayerService() + 1;
}
