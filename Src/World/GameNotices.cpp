// Notices: messages queued until the interface is free, shown by the frame step.
#include "World/GameSession.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Rail/TrainDB.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"

namespace {

// Each check that finds a modal window or a tool in use restarts this hold. A last such check at
// 10000 ms keeps the interface busy until 11500 ms.
constexpr uint32_t kBusyHoldMs = 1500;
constexpr int32_t kModeTrackLaying = 12;
constexpr int32_t kModeStationPlacing = 6;

} // namespace

// Appends at the tail, so notices are tried in the order they were posted. Null text is stored as
// an empty string, and a failed allocation drops the notice silently.
void GameSession::PostNotice(const char* text, int32_t kind, int32_t showWhileBusy, int32_t p1, int32_t p2,
                             int32_t p3, int32_t p4)
{
    auto* notice = static_cast<PendingNotice*>(AllocateMemory(int32_t(sizeof(PendingNotice))));
    if (!notice)
        return;
    // AllocateMemory runs no constructor, so the text pointer must be null before AssignText
    // replaces it.
    notice->next = nullptr;
    notice->text = nullptr;
    AssignText(&notice->text, text ? text : "");
    notice->kind = kind;
    notice->showWhileBusy = showWhileBusy;
    notice->parameters[0] = p1;
    notice->parameters[1] = p2;
    notice->parameters[2] = p3;
    notice->parameters[3] = p4;
    PendingNotice** link = &mNoticeQueue;
    while (*link)
        link = &(*link)->next;
    *link = notice;
}

void GameSession::FreeNotice(PendingNotice*& notice)
{
    if (!notice)
        return;
    FreeAndNull(notice->text);
    FreeAndNull(notice);
}

void GameSession::FreeAllNotices()
{
    // The successor is read first because FreeNotice frees the head and nulls mNoticeQueue through
    // its reference. The notice kept in mLastNotice is not in this queue and stays.
    while (mNoticeQueue) {
        PendingNotice* next = mNoticeQueue->next;
        FreeNotice(mNoticeQueue);
        mNoticeQueue = next;
    }
}

void GameSession::ShowPendingNotices()
{
    // A notice's box runs a modal loop whose frames come back here.
    if (mShowingNotices)
        return;
    mShowingNotices = 1;
    // Sampled once per pass, so a box shown below does not hold back the notices after it. The
    // train purchase window is asked about afresh for each train notice.
    const int32_t busy = IsInterfaceBusy();
    PendingNotice** link = &mNoticeQueue;
    while (*link) {
        PendingNotice* notice = *link;
        const bool held = (busy && !notice->showWhileBusy) || (notice->kind == kNoticeTrain && GetGameHost().IsWindowOpen(InGameWindow::kTrainBuy));
        if (held) {
            // A held notice keeps its place while later ones may overtake it.
            link = &notice->next;
            continue;
        }
        *link = notice->next;
        // The notice is off the queue before its box opens. The link does not move: it now leads
        // to the following notice, including one posted while the box was up.
        notice->next = nullptr;
        // A nonzero answer makes this the notice RepeatLastNotice shows, replacing the previous
        // one; zero frees it at once.
        if (ShowNotice(notice)) {
            FreeNotice(mLastNotice);
            mLastNotice = notice;
        } else {
            FreeNotice(notice);
        }
    }
    mShowingNotices = 0;
}

int32_t GameSession::ShowNotice(PendingNotice* notice)
{
    if (!notice)
        return 0;
    const char* text = notice->text ? notice->text : "";
    const int32_t* p = notice->parameters;
    switch (notice->kind) {
    case kNoticeMessage:
    case kNoticeMessageAlt:
        ShowMessageDialog(text, kDialogOk);
        return 1;
    case kNoticeTrainName:
        GetGameHost().ShowTrainNameNotice(p[0], p[1]);
        return 0;
    case kNoticeDialog:
        GetGameHost().ShowNoticeDialog(p[0], 1);
        return 1;
    case kNoticeTrain:
        // The train may have gone while the notice waited; then the text appears in a plain box
        // without the offer to replace it.
        if (gpdTrainDB && gpdTrainDB->GetTrain(p[0]))
            ShowTrainNotice(p[0], text);
        else
            ShowMessageDialog(text, kDialogOk);
        return 0;
    case kNoticeCity:
        GetGameHost().ShowCityNotice(p[0]);
        return 1;
    case kNoticeBuilding:
        GetGameHost().ShowBuildingNotice(p[0], p[1]);
        return 1;
    default:
        return 1;
    }
}

void GameSession::RepeatLastNotice()
{
    if (mLastNotice)
        ShowNotice(mLastNotice);
    else
        ShowMessageDialog(GetText(339), kDialogOk);
}

int32_t GameSession::IsInterfaceBusy()
{
    if (endOfCampaignPending)
        return 1;
    const uint32_t now = uint32_t(GetTickMs());
    const bool modal = gptWindowManager && gptWindowManager->GetModalDepth() > 0;
    const int32_t mode = GetGameHost().GetGameWindowMode();
    const bool dragging = mode == kModeTrackLaying && GetGameHost().IsTrackLayDragging();
    const bool placing = mode == kModeStationPlacing && GetGameHost().IsStationPlacing();
    if (modal || dragging || placing) {
        mBusyUntil = now + kBusyHoldMs;
        mBusySet = 1;
        return 1;
    }
    // A shaking camera counts as busy only while it shakes; it does not restart the hold.
    if (gptGameCamera && gptGameCamera->IsShaking())
        return 1;
    // The signed difference survives the wrap of the 32-bit tick count: with now at 0x10 and the
    // limit at 0x4DC, it is -1228, so still busy.
    if (mBusySet && int32_t(now - mBusyUntil) < 0)
        return 1;
    // Dropping the flag keeps an old limit from looking like a future one once the tick count has
    // run half its range.
    mBusySet = 0;
    return 0;
}

void GameSession::ShowTrainNotice(int32_t trainId, const char* text)
{
    if (!gpdTrainDB || !gpdTrainDB->GetTrain(trainId))
        return;
    if (text) {
        if (block.flags[kFlagNoTrainBuying]) {
            ShowMessageDialog(text, kDialogOk);
            return;
        }
        char question[600];
        char appended[61];
        // Text of at most 538 characters plus 60 appended makes 598, which fits the 600-byte
        // buffer with its zero.
        CopyTextBounded(question, text, int32_t(sizeof question) - 62);
        CopyTextBounded(appended, GetText(342), 60);
        AppendTextBounded(question, appended, int32_t(sizeof question) - 1);
        if (ShowMessageDialog(question, kDialogYesNo) != kDialogButtonFirst)
            return;
    }
    GetGameHost().ShowTrainBuy(trainId);
    // The train is looked up again, since the purchase window was modal and the earlier lookup may
    // no longer hold.
    if (Train* train = gpdTrainDB ? gpdTrainDB->GetTrain(trainId) : nullptr) {
        if (train->IsDestroyed())
            train->flags |= 2;
    }
}
