/*
 * Collects the lines of an image bag and joins them into one text, the texture's header first and
 * the added lines after it in the order they came. The frame builders end in Line, which returns
 * the object so that calls can be chained.
 */
#include "Support/ImageBagWriter.h"

ImageBagText& ImageBagText::Frame(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return Line("ImageWH " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                std::to_string(height));
}

ImageBagText& ImageBagText::FrameWithReference(int32_t x, int32_t y, int32_t width, int32_t height, int32_t refX,
                                               int32_t refY)
{
    return Line("ImageWHWithRef " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                std::to_string(height) + " " + std::to_string(refX) + " " + std::to_string(refY));
}

ImageBagText& ImageBagText::Line(const std::string& line)
{
    // Kept without a line ending, since Text adds CR LF to every line it writes.
    lines.push_back(line);
    return *this;
}

std::string ImageBagText::Text() const
{
    std::string text = "TGAName " + textureName + "\r\n";
    text += "TGAWidth " + std::to_string(textureWidth) + "\r\n";
    text += "TGAHeight " + std::to_string(textureHeight) + "\r\n";
    text += "TGATargetScreenWidth " + std::to_string(targetWidth) + "\r\n";
    text += "TGATargetScreenHeight " + std::to_string(targetHeight) + "\r\n";
    text += "Scaleable " + std::to_string(scaleable) + "\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::string DialogPiecesBagText()
{
    ImageBagText bag;
    bag.textureName = "TextureForTestsWhite";
    bag.textureWidth = 128;
    bag.textureHeight = 64;
    // The pieces lie side by side in the top row: the last starts at 16 * 7 = 112 and ends at 128,
    // the texture's full width.
    for (int32_t i = 0; i < 8; ++i)
        bag.Frame(16 * i, 0, 16, 16);
    return bag.Text();
}
