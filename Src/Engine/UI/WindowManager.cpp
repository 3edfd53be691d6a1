// The window manager: the window list by layer, the dispatch of events, the control-id pool, the
// status, info and help texts, the image-bag registry and the drawing of the interface.
#include "Engine/UI/WindowManager.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/DrawDepth.h"
#include "Engine/Render/Font.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/Window.h"

#include <cstring>

WindowManager* gptWindowManager = nullptr;

namespace {

constexpr int32_t kStatusFont = 7;
constexpr int32_t kInfoFont = 3;
constexpr int32_t kInfoShownMs = 10000;
constexpr int32_t kHelpRefreshMs = 2000;
constexpr int32_t kHelpShownMs = 4000;
constexpr int32_t kHelpStickyMs = 99999999;
constexpr int32_t kMaxRestarts = 64;

void ReleaseFont(Font*& font)
{
    if (font && gptPackSystem)
        gptPackSystem->ReleaseResource(font);
    font = nullptr;
}

bool IsBlank(const char* text)
{
    for (; *text; ++text) {
        if (uint8_t(*text) > 32)
            return false;
    }
    return true;
}

} // namespace

WindowManager::WindowManager() = default;

WindowManager::~WindowManager()
{
    SetStatusText(nullptr, 0);
    // RemoveWindow moves mTop down by one, which ends the loop. It also calls into the window, so
    // windows still listed here must still exist.
    while (mTop)
        RemoveWindow(mTop);
    FreeAndNull(mHelpText);
    FreeAndNull(mInfoText);
    FreeAndNull(mStatusText);
    ReleaseFont(mInfoFont);
    ReleaseFont(mStatusFont);
    if (gptWindowManager == this)
        gptWindowManager = nullptr;
}

void WindowManager::AddWindow(Window* window, int32_t makeVisible)
{
    if (!window || HasWindow(window))
        return;
    if (makeVisible)
        window->SetVisible(1);
    const int32_t layer = window->GetLayer();
    // Layers fall from mTop to mBottom, and the walk stops at the first window of the same or a
    // lower layer. With layers 5, 3, 1 and a new 3, the new window goes between 5 and the old 3.
    // When there is no such window, under stays null and the new one becomes the bottom.
    Window* under = mTop;
    while (under && under->GetLayer() > layer)
        under = under->below;
    window->below = under;
    window->above = under ? under->above : mBottom;
    if (under)
        under->above = window;
    else
        mBottom = window;
    if (window->above)
        window->above->below = window;
    else
        mTop = window;
}

// The window must be in the list: an unlinked one has two null neighbours, so mTop and mBottom
// would both become null and the list would be lost.
void WindowManager::Unlink(Window* window)
{
    if (window->below)
        window->below->above = window->above;
    else
        mBottom = window->above;
    if (window->above)
        window->above->below = window->below;
    else
        mTop = window->below;
    window->above = window->below = nullptr;
}

void WindowManager::RemoveWindow(Window* window)
{
    if (!window || !HasWindow(window))
        return;
    window->RemoveAllControls();
    Unlink(window);
}

bool WindowManager::HasWindow(const Window* window) const
{
    for (const Window* w = mTop; w; w = w->below) {
        if (w == window)
            return true;
    }
    return false;
}

int32_t WindowManager::WindowCount() const
{
    int32_t count = 0;
    for (const Window* w = mTop; w; w = w->below)
        ++count;
    return count;
}

Control* WindowManager::FindControl(int32_t id) const
{
    for (const Window* w = mTop; w; w = w->below) {
        if (Control* control = w->FindControl(id))
            return control;
    }
    return nullptr;
}

int32_t WindowManager::SendEvent(UIEvent& event)
{
    // Kept before a handler can change the event, so the press copy below carries the original
    // data.
    const UIEvent incoming = event;
    int32_t result = kEventPassOn;
    Window* window = mTop;
    bool restart = true;
    // A handler that changed the event each time it saw it would never let the walk end.
    for (int32_t round = 0; restart && round < kMaxRestarts; ++round) {
        restart = false;
        if (captureControl) {
            result = captureControl->HandleEvent(event);
            if (result == kEventConsumed)
                break;
        }
        while (window) {
            const UIEvent snapshot = event;
            // Read before the dispatch, because a handler that removes its window clears that
            // window's below.
            Window* next = window->below;
            result = window->DispatchEvent(event);
            if (result == kEventConsumed)
                break;
            if (result == kEventPassOn && !(event == snapshot)) {
                // The changed event goes round again, from this window on.
                restart = true;
                // Leaving before window moves to next is what makes the next round start here; the
                // capture control is asked again first.
                break;
            }
            window = next;
        }
        if (result == kEventConsumed)
            break;
    }
    // Sent even when the press was consumed. The copy has another code, so the nested call does
    // not enter this branch again, and its result is dropped.
    if (incoming.code == kEventLeftDown) {
        UIEvent press = incoming;
        press.code = kEventPressHappened;
        SendEvent(press);
    }
    return result;
}

int32_t WindowManager::PostEvent(int32_t code, int32_t id, intptr_t value, int32_t value2, intptr_t data)
{
    UIEvent event = UIEvent::Make(code, id, value, value2, data);
    return SendEvent(event);
}

int32_t WindowManager::PreviewEvent(UIEvent& event)
{
    for (Window* w = mTop; w;) {
        Window* next = w->below;
        if (w->PreviewEvent(event) == kEventConsumed)
            return kEventConsumed;
        w = next;
    }
    return kEventPassOn;
}

int32_t WindowManager::AllocControlId(int32_t ownerTag)
{
    // The search starts at 0, so low ids are reused first: with 60000 to 60004 taken and 60002
    // freed, the next call returns 60002.
    for (int32_t i = 0; i < kPoolSize; ++i) {
        if (!mPoolUsed[i]) {
            mPoolUsed[i] = 1;
            mPoolOwner[i] = uint16_t(ownerTag);
            return kFirstPoolId + i;
        }
    }
    return 0;
}

bool WindowManager::FreeControlId(int32_t id)
{
    if (id < kFirstPoolId || id >= kFirstPoolId + kPoolSize)
        return false;
    mPoolUsed[id - kFirstPoolId] = 0;
    return true;
}

void WindowManager::FreeControlIds(int32_t ownerTag)
{
    for (int32_t i = 0; i < kPoolSize; ++i) {
        // Owners are stored in 16 bits, so the tag is cut the same way before comparing; tags 5
        // and 65541 count as one owner.
        if (mPoolUsed[i] && mPoolOwner[i] == uint16_t(ownerTag))
            mPoolUsed[i] = 0;
    }
}

void WindowManager::SetStatusText(const char* text, int32_t timeOutMs)
{
    // A nested call made while the text is being replaced is dropped, not queued.
    if (mSettingStatus)
        return;
    mSettingStatus = 1;
    if (!text || std::strlen(text) < 2) {
        FreeAndNull(mStatusText);
        ReleaseFont(mStatusFont);
    } else {
        AssignText(&mStatusText, text);
        if (!mStatusFont && gptPackSystem)
            mStatusFont = gptPackSystem->GetFont(kStatusFont);
    }
    mStatusExpiry = timeOutMs != 0 ? GetTickMs() + timeOutMs : 0;
    mSettingStatus = 0;
}

void WindowManager::ShowInfoText(const char* text)
{
    if (mSettingInfo)
        return;
    mSettingInfo = 1;
    mInfoExpiry = GetTickMs() + kInfoShownMs;
    AssignText(&mInfoText, text && text[0] ? text : nullptr);
    mSettingInfo = 0;
}

Font* WindowManager::GetInfoFont()
{
    if (!mInfoFont && gptPackSystem)
        mInfoFont = gptPackSystem->GetFont(kInfoFont);
    return mInfoFont;
}

int32_t WindowManager::SetHelpText(const char* text, int32_t priority, int32_t sticky)
{
    if (IsFatalErrorActive())
        return 0;
    if (!text)
        text = "";
    const int32_t now = GetTickMs();
    // A held text keeps out lower priorities until it expires. One of priority 2 taken at tick
    // 1000 without sticky lasts to 5000: priority 1 is refused at 3000 and accepted at 5000, while
    // another text of priority 2 replaces it at once.
    if (mHelpHeld && priority < mHelpPriority && mHelpExpiry > now && mHelpText && mHelpText[0])
        return 0;
    if (mHelpHeld && std::strcmp(mHelpText ? mHelpText : "", text) == 0) {
        mHelpPriority = priority;
        // The new expiry replaces the old one, even a later one: a text good until 5000 and
        // repeated at 1500 now ends at 3500.
        mHelpExpiry = now + kHelpRefreshMs;
        return 0;
    }
    AssignText(&mHelpText, text);
    if (!mHelpText)
        return 0;
    mHelpHeld = 1;
    mHelpPriority = priority;
    // A blank text gets one millisecond, so it clears the line without holding it against lower
    // priorities.
    mHelpExpiry = IsBlank(text) ? now + 1 : now + (sticky ? kHelpStickyMs : kHelpShownMs);
    // The event carries the manager's own buffer, not a copy; a receiver that keeps the text must
    // copy it, since the next change may replace it.
    UIEvent changed = UIEvent::Make(kEventHelpTextChanged, 0, reinterpret_cast<intptr_t>(mHelpText), 0, 0);
    SendEvent(changed);
    return 1;
}

void WindowManager::RegisterImageBag(ImageBag* bag)
{
    if (bag)
        mImageBags.push_back(bag);
}

void WindowManager::UnregisterImageBag(ImageBag* bag)
{
    // Registering does not look for duplicates and one entry is erased here, so each registration
    // needs its own call. The return must follow erase, which invalidates the iterator.
    for (auto it = mImageBags.begin(); it != mImageBags.end(); ++it) {
        if (*it == bag) {
            mImageBags.erase(it);
            return;
        }
    }
}

void WindowManager::ReloadImageBags()
{
    for (ImageBag* bag : mImageBags)
        bag->Reload();
}

void WindowManager::Draw()
{
    if (hideWindows)
        return;
    // Hidden frames do not get this far, so they are not counted and a lapsed status text waits
    // until drawing resumes.
    ++mDrawCount;
    ResetDrawDepthWindows();
    const int32_t now = GetTickMs();
    if (mStatusExpiry != 0 && mStatusExpiry < now)
        SetStatusText(nullptr, 0);
    for (Window* w = mBottom; w; w = w->above) {
        w->Draw();
        if (gptWorld)
            gptWorld->MarkDrawLayer();
    }
    // A lapsed info text is merely skipped and stays readable through GetInfoText, whereas a
    // lapsed status text is freed above.
    if (mInfoText && mInfoText[0] && mInfoExpiry > now) {
        if (Font* font = GetInfoFont())
            font->DrawText(mInfoText, 0.1f, 0.0f, 0.8f, 1.0f, 0xFFFFFFFFu, 3, 1, 0, 1.0f);
    }
    if (mStatusText && std::strlen(mStatusText) > 1 && mStatusFont)
        mStatusFont->DrawText(mStatusText, 0.1f, 0.3f, 0.8f, 0.4f, 0x80FFFF60u, 0, 0, 2, 1.0f);
}
