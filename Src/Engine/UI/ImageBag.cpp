// The image bag: reading its file from the packs, the choice of the texture level it loads, and
// its place in the window manager's registry.
#include "Engine/UI/ImageBag.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/ResourceCache.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/WindowManager.h"
#include "Platform/Gfx/Gfx.h"

#include <string>

namespace {

// The interface's share of the texture memory when no window manager says it: the menu screens'.
constexpr float kMenuUiScale = 0.95f;

std::string LevelFile(const char* name, int32_t level, const char* extension)
{
    return std::string(name) + "_" + char('A' + level) + extension;
}

bool LevelExists(const char* name, int32_t level, const char* const* extensions)
{
    for (const char* const* extension = extensions; *extension; ++extension) {
        if (gptPackSystem->HasFile(LevelFile(name, level, *extension).c_str(), 0, nullptr))
            return true;
    }
    return false;
}

} // namespace

ImageBag::ImageBag(int32_t entry, const char* fileName)
{
    if (gptPackSystem) {
        // A missing file or a short read ends the program in the pack system.
        const int32_t size = gptPackSystem->GetEntrySize(entry);
        auto* text = static_cast<char*>(AllocateMemory(size > 0 ? size : 1));
        if (text) {
            gptPackSystem->PushPosition();
            gptPackSystem->OpenEntry(entry, 0);
            gptPackSystem->Read(text, size);
            gptPackSystem->PopPosition();
            ReadText(text, size, fileName);
            ReleaseMemory(text);
        }
    }
    if (gptWindowManager)
        gptWindowManager->RegisterImageBag(this);
    LoadTexture();
}

ImageBag::~ImageBag()
{
    FreeFrames();
    if (mTexture && gptPackSystem)
        gptPackSystem->ReleaseResource(mTexture);
    mTexture = nullptr;
    FreeAndNull(mTextureName);
    if (gptWindowManager)
        gptWindowManager->UnregisterImageBag(this);
}

const ImageFrame* ImageBag::GetFrame(int32_t n) const
{
    if (!mFrames || mFrameCount == 0)
        return nullptr;
    return &mFrames[n >= 0 && n < mFrameCount ? n : 0];
}

int32_t ImageBag::ChooseLevel() const
{
    int32_t displayWidth = 0, displayHeight = 0;
    if (gptWorld)
        gptWorld->GetDisplayMode(displayWidth, displayHeight);
    displayWidth = displayWidth > 0 ? displayWidth : 1;
    displayHeight = displayHeight > 0 ? displayHeight : 1;
    // How much larger than the display the art was made, and the memory the bag may take.
    double oversize = (double(mTargetHeight) / displayHeight / mVerticalScale +
                       double(mTargetWidth) / displayWidth / mHorizontalScale) /
                      2.0;
    const double share = gptWindowManager ? gptWindowManager->GetUiScale() : kMenuUiScale;
    const double budget = share * (gptWorld ? gptWorld->GetInterfaceTextureMemory() : 0) * mMemoryFraction;
    const bool compressed = gptWorld && gptWorld->hasTextureCompression;
    const double texelBytes = compressed ? 0.25 : (gptWorld && gptWorld->deviceFacts.colour16) ? 2.0 : 4.0;
    double size = double(mTextureWidth) * mTextureHeight * texelBytes;
    const int32_t maxWidth = gptWorld && gptWorld->deviceFacts.maxTextureWidth > 0 ? gptWorld->deviceFacts.maxTextureWidth : 2048;
    const int32_t maxHeight = gptWorld && gptWorld->deviceFacts.maxTextureHeight > 0 ? gptWorld->deviceFacts.maxTextureHeight : 2048;
    int32_t level = 0;
    for (; level < kMaxLevel; ++level) {
        const bool fits = oversize <= 1.9 && budget >= size && (budget >= 1.2 * size || oversize <= 1.2) &&
                          (budget >= 1.7 * size || oversize <= 1.6);
        if (fits && maxWidth >= (mTextureWidth >> level) && maxHeight >= (mTextureHeight >> level))
            break;
        size /= 4.0;
        oversize /= 2.0;
    }
    const int32_t detail = gptWorld ? gptWorld->Settings().highestMipLevel : 0;
    if (detail >= 1 && detail <= 5)
        level = detail - 1;
    return level;
}

void ImageBag::LoadTexture()
{
    if (!gptPackSystem || !mTextureName || !mTextureName[0])
        return;
    const int32_t chosen = ChooseLevel();
    // The nearest level whose file exists: the smaller ones first, then the larger ones. DDS
    // files are what the levels are made of; pictures of the other kinds are looked for the same
    // way when there is no DDS level at all.
    static const char* const kDds[] = {".dds", nullptr};
    static const char* const kAny[] = {".dds", ".jpg", ".tga", nullptr};
    int32_t level = -1;
    for (const char* const* extensions : {kDds, kAny}) {
        if (LevelExists(mTextureName, chosen, extensions)) {
            level = chosen;
        }
        for (int32_t step = 1; level < 0 && step <= 5 && chosen + step <= kMaxLevel; ++step) {
            if (LevelExists(mTextureName, chosen + step, extensions))
                level = chosen + step;
        }
        for (int32_t smaller = chosen - 1; level < 0 && smaller >= 0; --smaller) {
            if (LevelExists(mTextureName, smaller, extensions))
                level = smaller;
        }
        if (level >= 0)
            break;
    }
    // Without any file the texture is asked for at the chosen level, which ends the program with
    // the texture's name.
    if (level < 0)
        level = chosen;
    mTexture = gptPackSystem->GetTexture(mTextureName, level, mScaleable ? 8 - level : 1, kDetailClassResident);
}

void ImageBag::Reload()
{
    if (mTexture && gptPackSystem)
        gptPackSystem->ReleaseResource(mTexture);
    mTexture = nullptr;
    LoadTexture();
}

namespace {

void* CreateImageBagResource(const ResourceRequest& request)
{
    return CreateObject<ImageBag>(request.id, request.name);
}

void DestroyImageBagResource(void* object)
{
    static_cast<ImageBag*>(object)->~ImageBag();
}

} // namespace

void RegisterImageBagResource()
{
    ResourceKind kind;
    kind.create = CreateImageBagResource;
    kind.destroy = DestroyImageBagResource;
    RegisterResourceKind(kResourceImageBag, kind);
}

void UnregisterImageBagResource()
{
    RegisterResourceKind(kResourceImageBag, ResourceKind{});
}
