#pragma once
// The message list of "GameMessage.win" (gptGameMessageWindow): the newest ticker messages as a
// column of at most seven lines in the upper left corner, each with an icon by its kind; a press
// on an icon takes the player to what the message is about. The application opens it with the
// in-game screen and closes it with the screen; the session's frame step refreshes it.

#include "Engine/UI/Window.h"

#include <cstdint>

struct TickerMessage;

class MessageListWindow : public Window {
public:
    static constexpr int32_t kRowCount = 7;
    static constexpr int32_t kFirstText = 36001; // text line of row i: 36001 + i
    static constexpr int32_t kFirstIcon = 36008; // icon of row i: 36008 + i

    MessageListWindow();

    // Made once and added to the window manager; closing takes it out and frees it.
    static void Open();
    static void Close();
    static bool IsOpen();
    // The expiry of the ticker and the rows laid out anew (nothing while closed).
    static void Refresh();

    int32_t HandleEvent(UIEvent& event) override;
    void RefreshRows();
    // The sequence number of the message row i shows, 0 for an empty row.
    int32_t GetRowSequence(int32_t row) const { return row >= 0 && row < kRowCount ? mRowSequence[row] : 0; }

private:
    void FillRow(int32_t row, TickerMessage& message, float& y);
    void ClearRow(int32_t row);
    // The action of the kind of the row's message; false when the kind has none.
    bool ActOn(const TickerMessage& message);

    int32_t mRowSequence[kRowCount] = {};
};

extern MessageListWindow* gptGameMessageWindow;

// The text colour and the icon bag of a message kind (0..18; other kinds are white with the eye).
uint32_t GetTickerKindColour(int32_t kind);
const char* GetTickerKindIconBag(int32_t kind);
