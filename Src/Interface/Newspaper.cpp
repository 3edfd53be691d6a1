/*
 * Builds a front page from one news item and runs it as a modal window. Open creates the window,
 * ShowItem fills it, and the modal loop feeds HandleEvent until an event is turned into a close.
 * The layout comes from the item's value, while the measured line counts decide how far down each
 * block starts. The open window and a pending close request are kept in two file-level variables,
 * which the rule-drawing callback and the static methods share.
 */
#include "Interface/Newspaper.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/MessageDialog.h"
#include "Interface/CompanyRequests.h"
#include "Interface/DialogControls.h"
#include "Interface/GameWindow.h"
#include "Interface/PausingModal.h"
#include "World/MessageHistory.h"

#include <algorithm>

namespace {

constexpr const char* kLayout = "Newspaper.win";
// 110 of the 1200 vertical units, upwards.
constexpr float kWindowY = -0.09166667f;
constexpr float kPixelX = 1.0f / 1600.0f, kPixelY = 1.0f / 1200.0f;
constexpr int32_t kTextStyle = 176;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr int32_t kPicturesBottom = 948;
// 200 of the 1600 horizontal units, the same step ShowItem uses between pictures, so neighbours
// touch without overlapping.
constexpr float kPictureWidth = 0.125f;
constexpr int32_t kOpenSound = 42, kCloseSound = 43;

NewspaperWindow* gOpen = nullptr;
bool gCloseRequested = false;

// Carries a frame that is one step outside the range to the other end: with 5 to 7, 8 becomes 5
// and 4 becomes 7.
int32_t Wrap(int32_t frame, int32_t low, int32_t high)
{
    return frame > high ? low : frame < low ? high : frame;
}

// The lines the text takes in the font at the width (one without the font).
int32_t CountLines(int32_t fontNumber, const char* text, float width)
{
    Font* font = gptPackSystem ? gptPackSystem->GetFont(fontNumber) : nullptr;
    if (!font)
        return 1;
    // Text that counts as no lines still gets one, so its block keeps a height and what follows
    // stays below it.
    const int32_t lines = std::max(font->CountLines(text, width), 1);
    gptPackSystem->ReleaseResource(font);
    return lines;
}

void AddTextBlock(Window& window, int32_t id, int32_t fontNumber, const char* text, float x, float y, float width,
                  float height)
{
    EditTemplate block;
    ControlRecord& r = block.base.record;
    r = PlacedRecord(id, kControlEditField, x, y, width, height);
    r.layer = 1;
    r.style = kTextStyle;
    r.colour = kBlack;
    r.font = uint8_t(fontNumber);
    block.fields.editable = 0;
    block.text = text;
    if (auto* control = CreateObject<EditField>(block))
        window.AddControl(control);
}

// The picture reaches from top down to the common bottom edge at 948, so a top of 781 leaves a
// height of 167 units. When long text pushes top past 948 the height is held at zero instead of
// going negative.
void AddPicture(Window& window, int32_t id, int32_t frame, float x, int32_t top)
{
    ImageTemplate image;
    image.base.record = PlacedRecord(id, kControlImage, x, float(top) * kPixelY, kPictureWidth,
                                     std::max(float(kPicturesBottom - top) * kPixelY, 0.0f));
    image.base.record.layer = 1;
    image.base.imageBagName = "NewspaperText.imb";
    image.fields.frame = int16_t(frame);
    if (auto* control = CreateObject<ImageControl>(image))
        window.AddControl(control);
}

// Draws the vertical rule between the columns and a horizontal one over the filler column, two
// units above the text. The callback is given no window, so it reads the story's position from
// gOpen and draws nothing while that is null.
void DrawRules(int32_t, int32_t, float x, float y, float, float, int32_t)
{
    if (!gOpen)
        return;
    const float top = y + float(gOpen->GetStoryTop() - 2) * kPixelY;
    const bool left = gOpen->IsStoryOnLeft();
    const float rule = x + (left ? 0.56375f : 0.434375f);
    DrawLine(kBlack, 0, rule, top, rule, y + 0.79f, 1.0f);
    if (left)
        DrawLine(kBlack, 0, x + 0.56375f, top, x + 0.82125f, top, 1.0f);
    else
        DrawLine(kBlack, 0, x + 0.18f, top, x + 0.434375f, top, 1.0f);
}

} // namespace

NewspaperLayout LayOutNewspaper(int32_t seed)
{
    NewspaperLayout layout;
    layout.paperText = 450 + GetSeededRandom(seed, 0, 4);
    const bool storyLeft = GetSeededRandom(seed, 0, 1) == 1;
    // The story is 600 units wide and the filler 400, so both arrangements span 286 to 1314 with a
    // gap of 28: 286 to 886 beside 914 to 1314, or 286 to 686 beside 714 to 1314.
    layout.storyColumn = storyLeft ? 286 : 714;
    layout.fillerColumn = storyLeft ? 914 : 286;
    layout.fillerText = 455 + GetSeededRandom(seed, 0, 38);
    const int32_t r5 = GetSeededRandom(seed, 0, 4);
    const int32_t s = GetSeededRandom(seed, 5, 7);
    // The five frames always differ: two neighbours from 0 to 4, and s with both its neighbours
    // from 5 to 7. With r5 = 4 and s = 7 the story gets 4, 7, 5 and the filler 0, 6.
    layout.storyFrames[0] = r5;
    layout.storyFrames[1] = s;
    layout.storyFrames[2] = Wrap(s + 1, 5, 7);
    layout.fillerFrames[0] = Wrap(r5 + 1, 0, 4);
    layout.fillerFrames[1] = Wrap(s - 1, 5, 7);
    return layout;
}

// The bounds are mixed: 1904 still costs 5 and 1984 still costs 25, but 1950 already costs 15 and
// 1960 already costs 25.
int32_t NewspaperPrice(int32_t year)
{
    if (year <= 1904)
        return 5;
    if (year < 1950)
        return 10;
    if (year < 1960)
        return 15;
    if (year <= 1984)
        return 25;
    return 50;
}

NewspaperWindow::NewspaperWindow() : Window(kLayout)
{
    LoadLayoutIfPresent(0.0f, kWindowY, kLayout);
    SendControl(kImageSetDrawCallback, kLines, reinterpret_cast<intptr_t>(&DrawRules), 0, 0);
}

NewspaperWindow::~NewspaperWindow()
{
    // A window that was never made the open one must not clear the pointer to another.
    if (gOpen == this)
        gOpen = nullptr;
}

void NewspaperWindow::ShowItem(NewsItem& item)
{
    item.read = 1;
    // Page searches the history from this number.
    mSequence = item.sequence;
    const NewspaperLayout layout = LayOutNewspaper(item.value);
    SendControl(kTextSet, kPaperName, reinterpret_cast<intptr_t>(GetText(layout.paperText)), 0, 0);
    const GameDate date = item.date;
    const std::string price = CompanyText(234, Amount(8, NewspaperPrice(date.year)));
    SendControl(kTextSet, kPrice, reinterpret_cast<intptr_t>(price.c_str()), 0, 0);
    char dateText[64];
    FormatGameDate(dateText, int32_t(sizeof dateText), date, 2);
    SendControl(kTextSet, kDate, reinterpret_cast<intptr_t>(dateText), 0, 0);
    // Paging reuses the window, so the previous item's text and pictures go before new ones are
    // added under the same ids.
    RemoveControls(kHeadline, kLastItemControl, nullptr);

    // Copies: the record's texts are fixed arrays that need not end in a zero.
    char headline[sizeof item.headline + 1] = {};
    std::copy(std::begin(item.headline), std::end(item.headline), headline);
    char story[sizeof item.text + 1] = {};
    std::copy(std::begin(item.text), std::end(item.text), story);

    const float headlineWidth = 0.644375f;
    const int32_t headlineLines = CountLines(15, headline, headlineWidth);
    AddTextBlock(*this, kHeadline, 15, headline, 0.176875f, 0.32583332f, headlineWidth,
                 float(headlineLines * 90) * kPixelY);
    // The headline starts at 391 and takes 90 units a line, and 10 more separate it from the
    // columns; two lines put the columns at 581.
    mStoryTop = headlineLines * 90 + 401;
    mStoryLeft = layout.storyColumn < layout.fillerColumn;

    const float storyX = float(layout.storyColumn) * kPixelX;
    const int32_t storyHeight = CountLines(13, story, 0.375f) * 56;
    AddTextBlock(*this, kStory, 13, story, storyX, float(mStoryTop) * kPixelY, 0.375f, float(storyHeight) * kPixelY);
    // The pictures of each column follow its own text, so the two rows may start at different
    // heights but end at the same one.
    const int32_t belowStory = mStoryTop + storyHeight + 10;

    const float fillerX = float(layout.fillerColumn) * kPixelX;
    const char* filler = GetText(layout.fillerText);
    const int32_t fillerHeight = CountLines(14, filler, 0.25f) * 40;
    AddTextBlock(*this, kFiller, 14, filler, fillerX, float(mStoryTop) * kPixelY, 0.25f, float(fillerHeight) * kPixelY);
    const int32_t belowFiller = mStoryTop + fillerHeight + 10;

    for (int32_t n = 0; n < 3; ++n)
        AddPicture(*this, kFirstPicture + n, layout.storyFrames[n], storyX + float(200 * n) * kPixelX, belowStory);
    for (int32_t n = 0; n < 2; ++n)
        AddPicture(*this, kFirstPicture + 3 + n, layout.fillerFrames[n], fillerX + float(200 * n) * kPixelX,
                   belowFiller);
}

void NewspaperWindow::Page(int32_t step)
{
    NewsItem* item = nullptr;
    if (gptMessageHistory)
        item = step < 0 ? gptMessageHistory->FindBySequence(mSequence) : gptMessageHistory->FindNext(mSequence);
    // Finding nothing, or the item already on show, means there is no further page that way; a
    // message says so and the page stays.
    if (!item || item->sequence == mSequence) {
        ShowPanelDialog(GetText(step < 0 ? 232 : 233), kDialogOk);
        return;
    }
    ShowItem(*item);
}

int32_t NewspaperWindow::HandleEvent(UIEvent& event)
{
    // The request is cleared as it is taken, then the idle event itself is rewritten into the
    // close event and passed on.
    if (event.code == kEventIdle && gCloseRequested) {
        gCloseRequested = false;
        event.code = kEventCloseModal;
        event.id = 0;
        return kEventPassOn;
    }
    const int32_t id = SourceControlId(event);
    // The close buttons act on their press; a button that brings only its click closes too.
    const bool pressOrClick = event.code == kEventControlPressed || event.code == kEventControlClicked;
    if (pressOrClick && (id == kClose || id == kCloseB)) {
        PlayUiSound(kCloseSound, 0.5f);
        event.code = kEventCloseModal;
        event.id = 0;
        return kEventPassOn;
    }
    // Paging answers the click alone, so a button that sends both a press and a click moves one
    // item, not two.
    if (event.code == kEventControlClicked && (id == kOlder || id == kNewer)) {
        Page(id == kOlder ? -1 : 1);
        return kEventConsumed;
    }
    return kEventPassOn;
}

NewspaperWindow* NewspaperWindow::GetOpen()
{
    return gOpen;
}

bool NewspaperWindow::IsOpen()
{
    return gOpen != nullptr;
}

// Only sets a flag, which HandleEvent acts on at an idle event; Open clears it first, so a request
// made with no newspaper open cannot close the next one.
void NewspaperWindow::RequestClose()
{
    gCloseRequested = true;
}

void NewspaperWindow::Open(NewsItem* item)
{
    if (!gptMessageHistory || !item || gOpen)
        return;
    gCloseRequested = false;
    const int32_t mode = gptGameWindow ? gptGameWindow->GetMode() : 0;
    const int32_t cursor = gptMouseCursor ? gptMouseCursor->GetKind() : 1;
    if (gptMouseCursor)
        gptMouseCursor->SetKind(1, 0, 0);
    NewspaperWindow* window = CreateObject<NewspaperWindow>();
    if (!window)
        return;
    // Set before the modal loop, because DrawRules needs it to draw and a second Open during the
    // loop is turned away by it.
    gOpen = window;
    window->ShowItem(*item);
    PlayUiSound(kOpenSound, 0.5f);
    RunPausingModal(window);
    gOpen = nullptr;
    DestroyObject(window);
    const int32_t modeNow = gptGameWindow ? gptGameWindow->GetMode() : 0;
    // The earlier cursor returns only if the game window's mode is still the same and the cursor
    // is not busy; otherwise a cursor chosen meanwhile would be overwritten.
    if (gptMouseCursor && modeNow == mode && gptMouseCursor->GetKind() != MouseCursor::kBusyKind)
        gptMouseCursor->SetKind(cursor, 0, 0);
}
