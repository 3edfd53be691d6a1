/*
 * Draws one frame of a bag through a draw request that uses the same factor for width and height,
 * so the proportions are kept.
 */
#include "Interface/BagFrame.h"

#include "Engine/Render/ImageFrame.h"
#include "Engine/UI/ImageBag.h"

void DrawBagFrame(const ImageBag* bag, int32_t frame, float x, float y, float scale, uint32_t colour)
{
    const ImageFrame* image = bag ? bag->GetFrame(frame) : nullptr;
    if (!image)
        return;
    FrameDrawRequest request;
    request.x = x;
    request.y = y;
    request.widthFactor = request.heightFactor = scale;
    request.colour = colour;
    image->Draw(request);
}
