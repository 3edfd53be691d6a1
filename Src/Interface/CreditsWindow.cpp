// The credits screen: the credit lines scroll up at 0.05 screen heights a second over pictures that
// fade in and out in a column beside them; the logo follows the last line, and once it has left the
// screen the setup screen returns. A key returns at once, a right press rewinds the scroll by 20 s
// and a press on a control moves it on by 20 s. The narrator speaks each of the four credits clips
// once a visit, 20 s apart.
#include "Interface/ScreenWindows.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"

#include <cstdio>

namespace {

// The draw callbacks are plain functions with no window argument, so they find the open window
// through this pointer; the constructor sets it and the destructor clears it.
CreditsWindow* gpCreditsWindow = nullptr;

// In screen heights: the first line starts at 0.875 and climbs 0.05 a second, so its top reaches
// the screen's upper edge after 17.5 s.
constexpr float kScrollStart = 0.875f;
constexpr float kScrollPerMs = 0.00005f;
// Indexed by a credit's style less one: style 1 takes font 19, style 2 font 4 and style 3 font 15.
constexpr int32_t kFontNumbers[3] = {19, 4, 15};
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kLogoLeft = 0.13125f;
constexpr float kLogoGap = 0.041666668f;
constexpr float kLogoExitMargin = 0.0625f;
constexpr float kDefaultTextWidth = 0.5f;
// These two intervals match the curves of Opacity: the first curve is back at zero after 8000 ms,
// the second after 10000 ms. A shorter interval would cut a picture off while it is still visible.
constexpr int32_t kChangeMs = 8000;
constexpr int32_t kChangeTwoMs = 10000;
// ChoosePictures counts down before it picks, so a picture chosen now is passed over for the next
// four changes and may come back at the fifth.
constexpr int32_t kCoolDown = 5;
constexpr float kColumnWidth = 0.375f;
constexpr float kColumnHeight = 0.95f;
constexpr float kTwoPicturesWidth = 0.93333334f;
constexpr float kStackGap = 0.033333335f;
constexpr int32_t kCreditsOpenFailedText = 263;
constexpr const char* kClips[] = {"055 Credits_a", "055 Credits_b", "055 Credits_c", "055 Credits_d"};

void DrawTextCallback(int32_t, int32_t, float x, float y, float width, float height, int32_t)
{
    if (gpCreditsWindow)
        gpCreditsWindow->DrawLines(x, y, width, height);
}

void DrawPictureCallback(int32_t, int32_t, float x, float y, float width, float height, int32_t)
{
    if (gpCreditsWindow)
        gpCreditsWindow->DrawPictures(x, y, width, height);
}

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

// The opacity of a picture `t` ms after the change: the first fades in over 2 s, stays until 6 s
// and is gone by 8 s; the second starts at 2 s, is full from 4 s to 8 s and fades out after.
float Opacity(int32_t curve, int32_t t)
{
    // For example, the first curve gives 0.5 at 1000 ms and again at 7000 ms.
    if (curve == 0) {
        if (t < 2000)
            return Clamp01(float(t) * 0.0005f);
        if (t < 6000)
            return 1.0f;
        return Clamp01(1.0f - float(t - 6000) * 0.0005f);
    }
    if (t < 2000)
        return 0.0f;
    if (t < 4000)
        return Clamp01(float(t - 2000) * 0.0005f);
    if (t < 8000)
        return 1.0f;
    // The clamp holds the value at 0 when the next change comes late; DrawPictures turns it into
    // an unsigned alpha, which a negative value would spoil.
    return Clamp01(1.0f - float(t - 8000) * 0.0005f);
}

} // namespace

CreditsWindow::CreditsWindow() : Window("Credits.win")
{
    gpCreditsWindow = this;
    if (gptPackSystem && gptPackSystem->HasFile("Credits.win", 0, nullptr))
        LoadLayout(0.0f, 0.0f, "Credits.win");
    if (gptWindowManager)
        gptWindowManager->CaptureKeyboard();
    if (gptPackSystem) {
        // The files are numbered from 1 and the array from 0. A number without a file gets no bag,
        // and ChoosePictures picks only among entries that have one.
        for (int32_t n = 0; n < kPictureBags; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "image%d.imb", n + 1);
            if (gptPackSystem->HasFile(name, 0, nullptr))
                mBags[n] = gptPackSystem->GetImageBag(name);
        }
        for (int32_t n = 0; n < 3; ++n)
            mFonts[n] = gptPackSystem->GetFont(kFontNumbers[n]);
        if (gptPackSystem->HasFile("logos.imb", 0, nullptr))
            mLogos = gptPackSystem->GetImageBag("logos.imb");
    }
    SendControl(kImageSetDrawCallback, kPictureControl, reinterpret_cast<intptr_t>(&DrawPictureCallback), 0, 0);
    SendControl(kImageSetDrawCallback, kTextControl, reinterpret_cast<intptr_t>(&DrawTextCallback), 0, 0);
    mStartMs = GetTickMs();
    // This must follow the loading of the bags, since the choice depends on which bags exist and
    // on how wide their pictures are.
    ChoosePictures(mStartMs);
    // A failed read leaves mLines empty; the window still runs, with the logo alone scrolling up.
    if (!ReadCreditsFile(kCreditsFile, mLines))
        ShowMessageDialog(GetText(kCreditsOpenFailedText), kDialogOk);
    mNarration.Open(kClips, 4, false, mStartMs);
}

CreditsWindow::~CreditsWindow()
{
    // Cleared only while it still points here, so that destroying this window cannot unregister
    // another one that has taken its place.
    if (gpCreditsWindow == this)
        gpCreditsWindow = nullptr;
    mNarration.Close();
    if (gptPackSystem) {
        for (ImageBag*& bag : mBags) {
            if (bag)
                gptPackSystem->ReleaseResource(bag);
            bag = nullptr;
        }
        for (Font*& font : mFonts) {
            if (font)
                gptPackSystem->ReleaseResource(font);
            font = nullptr;
        }
        if (mLogos)
            gptPackSystem->ReleaseResource(mLogos);
        mLogos = nullptr;
    }
    if (gptWindowManager)
        gptWindowManager->ReleaseKeyboard();
}

// Top of the first line at the given time, in screen heights: 10 s after the start it is 0.875 -
// 0.5 = 0.375. A rewind can put mStartMs in the future; a right press 5 s into the scroll leaves
// it 15 s ahead. The start is then moved to now, so the scroll begins again at 0.875 instead of
// below it.
float CreditsWindow::GetFirstLineTop(int32_t nowMs)
{
    int32_t elapsed = nowMs - mStartMs;
    if (elapsed < 0) {
        mStartMs = nowMs;
        elapsed = 0;
    }
    return kScrollStart - float(elapsed) * kScrollPerMs;
}

// Height a line takes up, including the space above it: 0.6 of a line for style 2, a whole line
// for style 3. It must agree with the steps DrawLines makes, or the end of the scroll would be
// judged at the wrong place. AddLine keeps only styles 1 to 3, so the index is in range; a line
// without its font takes no space, just as DrawLines skips it.
float CreditsWindow::LineHeight(const CreditLine& line, float width) const
{
    const Font* font = mFonts[line.style - 1];
    if (!font)
        return 0.0f;
    float gap = 0.0f;
    if (line.style == 2)
        gap = 0.6f * font->GetLineHeight();
    else if (line.style == 3)
        gap = font->GetLineHeight();
    return gap + const_cast<Font*>(font)->MeasureTextHeight(line.text, width, nullptr);
}

// Lower edge of the logo when the first line's top is at `top`, found by adding up the same
// heights that DrawLines steps through. Without a logo it lies one gap below the last line.
float CreditsWindow::GetLogoBottom(float top, float width) const
{
    float y = top;
    for (const CreditLine& line : mLines)
        y += LineHeight(line, width);
    y += kLogoGap;
    if (mLogos)
        if (const ImageFrame* logo = mLogos->GetFrame(0))
            y += logo->GetHeight();
    return y;
}

void CreditsWindow::DrawLines(float x, float, float width, float)
{
    float y = GetFirstLineTop(GetTickMs());
    for (const CreditLine& line : mLines) {
        Font* font = mFonts[line.style - 1];
        if (!font)
            continue;
        if (line.style == 2)
            y += 0.6f * font->GetLineHeight();
        else if (line.style == 3)
            y += font->GetLineHeight();
        // The height is measured for lines off the screen too, because the position of the lines
        // after them depends on it; only the drawing is skipped.
        const float height = font->MeasureTextHeight(line.text, width, nullptr);
        if (y + height > 0.0f && y < 1.0f)
            font->DrawText(line.text, x, y, width, height, line.style == 2 ? kWhite : kYellow, kAlignCentre, kAlignTop,
                           line.style == 2 ? 0 : kTextNoShadow, 1.0f);
        y += height;
    }
    if (mLogos)
        if (const ImageFrame* logo = mLogos->GetFrame(0)) {
            FrameDrawRequest request;
            request.x = x + kLogoLeft;
            request.y = y + kLogoGap;
            logo->Draw(request);
        }
}

// Gives 0 for -1 (no picture) and for a bag without a first frame, so callers need no check of
// their own.
float CreditsWindow::PictureWidth(int32_t picture) const
{
    const ImageFrame* frame = picture >= 0 && mBags[picture] ? mBags[picture]->GetFrame(0) : nullptr;
    return frame ? frame->GetWidth() : 0.0f;
}

float CreditsWindow::PictureHeight(int32_t picture) const
{
    const ImageFrame* frame = picture >= 0 && mBags[picture] ? mBags[picture]->GetFrame(0) : nullptr;
    return frame ? frame->GetHeight() : 0.0f;
}

void CreditsWindow::ChoosePictures(int32_t nowMs)
{
    for (int32_t& coolDown : mCoolDown)
        if (coolDown > 0)
            --coolDown;
    int32_t ready[kPictureBags];
    int32_t readyCount = 0;
    for (int32_t n = 0; n < kPictureBags; ++n)
        if (mBags[n] && mCoolDown[n] == 0)
            ready[readyCount++] = n;
    mPictures[0] = mPictures[1] = -1;
    if (readyCount > 0) {
        const int32_t first = GetFreeRandom(0, readyCount - 1);
        mPictures[0] = ready[first];
        // The last entry replaces the chosen one and the list gets shorter, so the second draw
        // cannot repeat the first: from {2, 5, 7} with 2 chosen, {7, 5} remains.
        ready[first] = ready[--readyCount];
        if (readyCount > 0)
            mPictures[1] = ready[GetFreeRandom(0, readyCount - 1)];
    }
    // Both picks start their rest here, before the width check, so a second picture dropped below
    // rests as well.
    for (int32_t picture : mPictures)
        if (picture >= 0)
            mCoolDown[picture] = kCoolDown;
    // The second picture is dropped in one choice out of three, and when the two are too wide
    // together: widths of 0.5 and 0.45 exceed 0.9333.
    if (mPictures[1] >= 0 &&
        (mPictureMode == 1 || PictureWidth(mPictures[1]) > kTwoPicturesWidth - PictureWidth(mPictures[0])))
        mPictures[1] = -1;
    mPictureMode = (mPictureMode + 1) % 3;
    mLastChangeMs = nowMs;
}

void CreditsWindow::DrawPictures(float x, float y, float, float)
{
    const int32_t t = GetTickMs() - mLastChangeMs;
    const bool two = mPictures[1] >= 0;
    // In mode 2 the two pictures exchange their opacity curves.
    const bool swapped = mPictureMode == 2;
    float top = y;
    // Centres the stack in the column: heights of 0.4 and 0.3 with the gap make 0.7333, so the
    // first picture starts (0.95 - 0.7333) / 2 = 0.1083 below the column's top.
    if (two) {
        const float total = PictureHeight(mPictures[0]) + kStackGap + PictureHeight(mPictures[1]);
        top = y + (kColumnHeight - total) / 2.0f;
    } else if (mPictures[0] >= 0) {
        top = y + (kColumnHeight - PictureHeight(mPictures[0])) / 2.0f;
    }
    for (int32_t n = 0; n < 2; ++n) {
        const int32_t picture = mPictures[n];
        if (picture < 0)
            continue;
        const ImageFrame* frame = mBags[picture]->GetFrame(0);
        if (!frame)
            continue;
        const int32_t curve = two ? (swapped ? 1 - n : n) : 0;
        const float opacity = Opacity(curve, t);
        FrameDrawRequest request;
        request.x = x + (kColumnWidth - frame->GetWidth()) / 2.0f;
        request.y = top;
        // The opacity goes into the top byte over white, so the picture keeps its own colours: 0.5
        // becomes 127, or 0x7FFFFFFF.
        request.colour = (uint32_t(opacity * 255.0f) << 24) | 0xFFFFFFu;
        frame->Draw(request);
        top += frame->GetHeight() + kStackGap;
    }
}

int32_t CreditsWindow::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventIdle: {
        const int32_t now = GetTickMs();
        mNarration.Tick(now);
        const int32_t interval = mPictures[1] >= 0 ? kChangeTwoMs : kChangeMs;
        if (now - mLastChangeMs > interval)
            ChoosePictures(now);
        // The width must be the one the text control draws with, since line wrapping decides the
        // heights; 0.5 serves when the control is missing.
        const Control* text = FindControl(kTextControl);
        const float width = text ? text->record.width : kDefaultTextWidth;
        // mSwitched lets the switch be posted only once, though idle events keep coming until the
        // window goes. It is set only when there is an input manager to post to.
        if (!mSwitched && GetLogoBottom(GetFirstLineTop(now), width) + kLogoExitMargin < 0.0f && gptInputManager) {
            mSwitched = 1;
            gptInputManager->PostEvent(kEventSwitchScreen, 0, 2, 0, 0);
        }
        return kEventPassOn;
    }
    case kEventKeyDown:
        if (!mSwitched && gptInputManager) {
            mSwitched = 1;
            gptInputManager->PostEvent(kEventSwitchScreen, 0, 2, 0, 0);
        }
        return kEventConsumed;
    // A later start means less time elapsed, so the text drops back by one screen height (20 s at
    // 0.05); GetFirstLineTop stops it at the beginning.
    case kEventRightDown:
        mStartMs += kSkipMs;
        return kEventConsumed;
    // An earlier start moves the text on by one screen height. Nothing limits it here: a jump past
    // the end makes the next idle event switch the screen.
    case kEventControlPressed:
        mStartMs -= kSkipMs;
        return kEventConsumed;
    default:
        return kEventPassOn;
    }
}
