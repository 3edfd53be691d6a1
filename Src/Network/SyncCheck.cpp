// The weekly sync check: the host sends the checksums of the game's categories (message 13), a
// client compares them with its own of the same tick and reports a difference (message 79), and
// the host then holds the game and tells every machine (message 111).
#include "Network/MultiplayerSession.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/TextHelpers.h"
#include "Network/MessageRules.h"
#include "Network/SessionHost.h"

#include <cstring>

namespace {

// The order is part of the protocol: a name's position gives its category number, so "Buildings"
// is 1 and "CompanyFinance" is 10. The checksum list carries no category numbers, only values in
// this order, so the host and its clients must register the same names in the same sequence.
const char* const kCategoryNames[] = {"Buildings", "Track",    "Trains",  "Random Seed",    "Player",
                                      "Company",   "SubCells", "Economy", "TimeIterations", "CompanyFinance"};

// The test is strictly greater, so the ten names above do not set the pack flag; an eleventh
// would.
constexpr int32_t kPackAboveCategories = 10;

} // namespace

// Must run before SetSyncProvider. Each slot is reset to its defaults, which drops a provider or
// mismatch mark it held, and a provider offered while the count is still 0 is ignored.
void MultiplayerSession::RegisterSyncCategories()
{
    mSyncCategoryCount = 0;
    for (const char* name : kCategoryNames) {
        SyncCategorySlot& slot = mSyncCategories[mSyncCategoryCount];
        slot = SyncCategorySlot{};
        // The increment comes after the slot was picked by the old count, so slot 0 gets id 1.
        // Everywhere else a category is looked up at index id - 1.
        slot.id = ++mSyncCategoryCount;
        CopyTextBounded(slot.name, name, int32_t(sizeof slot.name) - 1);
    }
}

void MultiplayerSession::SetSyncProvider(int32_t category, SyncProvider provider)
{
    if (category >= 1 && category <= mSyncCategoryCount)
        mSyncCategories[category - 1].provider = provider;
}

// Leaves checksum at 0 when the category is out of range or has no provider. RunSyncCheck relies
// on that, since it treats 0 as "no data" on either side.
bool MultiplayerSession::ComputeSyncChecksum(int32_t category, int32_t& checksum) const
{
    checksum = 0;
    if (category < 1 || category > mSyncCategoryCount || !mSyncCategories[category - 1].provider)
        return false;
    return mSyncCategories[category - 1].provider(checksum);
}

// The mark belongs to the last comparison made for the category and stays until RunSyncCheck pairs
// its records again.
bool MultiplayerSession::HasSyncMismatch(int32_t category) const
{
    return category >= 1 && category <= mSyncCategoryCount && mSyncCategories[category - 1].mismatch != 0;
}

void MultiplayerSession::StoreSyncRecord(bool host, const SSyncRecord& record)
{
    SSyncRecord* records = host ? mHostSync : mLocalSync;
    int32_t& count = host ? mHostSyncCount : mLocalSyncCount;
    if (count >= kSyncRecords) {
        // The oldest goes: a week's records are dropped once compared, so only a host that sends
        // far more than it should fills the list.
        std::memmove(records, records + 1, sizeof(SSyncRecord) * size_t(kSyncRecords - 1));
        --count;
    }
    records[count++] = record;
}

// The host only computes and sends, then returns. A client stores its own checksums for this tick,
// pairs them with the host's records that OnSyncChecksums has collected, and drops what is no
// longer needed.
void MultiplayerSession::RunSyncCheck()
{
    if (!mStarted || !mTransport || !mGameStarted || !(mSyncCheckOn || mSyncDiagnostics))
        return;
    mCategoriesWithData = 0;
    const int32_t c = Upper().GetGameMinutes();
    const GameDate date = GameDate::FromMinutes(c);

    if (IsHost()) {
        if (mTransport->GetPlayerCount() < 2)
            return;
        // Sized for the full kSyncCategories, while only the registered categories are filled and
        // counted in message.length. The registered count must therefore never exceed
        // kSyncCategories.
        uint8_t payload[sizeof(SSyncChecksumsHead) + 4 * kSyncCategories];
        const SSyncChecksumsHead head{kSyncChecksumsMarker, uint8_t(mSyncCategoryCount), c};
        std::memcpy(payload, &head, sizeof head);
        for (int32_t i = 0; i < mSyncCategoryCount; ++i) {
            int32_t checksum = 0;
            // The result is ignored on purpose of the format: a category without a checksum still
            // takes its four bytes, as 0, so that those after it keep their positions.
            ComputeSyncChecksum(i + 1, checksum);
            std::memcpy(payload + sizeof head + 4 * size_t(i), &checksum, 4);
            if (checksum != 0) {
                mCategoriesWithData |= uint64_t(1) << i;
                mSyncCategories[i].lastCheck = date;
            }
        }
        GameMessage message;
        message.id = kMessageSyncChecksums;
        message.length = int32_t(sizeof head) + 4 * mSyncCategoryCount;
        message.data = payload;
        // Not marked as guaranteed: if the message is lost, the client finds no host record for
        // this tick and simply compares nothing.
        message.flags = kMessageFlagNotToSelf | (mSyncCategoryCount > kPackAboveCategories ? kMessageFlagPack : 0);
        Send(message);
        mLastCheckedTick = c;
        return;
    }

    for (int32_t i = 0; i < mSyncCategoryCount; ++i) {
        int32_t checksum = 0;
        if (ComputeSyncChecksum(i + 1, checksum))
            StoreSyncRecord(false, SSyncRecord{uint8_t(i + 1), checksum, c});
    }
    for (int32_t h = 0; h < mHostSyncCount; ++h) {
        const SSyncRecord theirs = mHostSync[h];
        for (int32_t l = 0; l < mLocalSyncCount; ++l) {
            const SSyncRecord mine = mLocalSync[l];
            // Checksums are comparable only at the same game minute. A host record for a tick this
            // client has not reached finds no partner yet and waits in the list.
            if (mine.category != theirs.category || mine.tick != theirs.tick)
                continue;
            mLastCheckedTick = mine.tick;
            SyncCategorySlot* slot =
                mine.category >= 1 && mine.category <= mSyncCategoryCount ? &mSyncCategories[mine.category - 1] : nullptr;
            // Cleared before comparing, so a category that agrees again, or has no data on one
            // side, loses its old mark.
            if (slot)
                slot->mismatch = 0;
            if (mine.checksum != 0 && theirs.checksum != 0) {
                // Bit 0 stands for category 1. The mask keeps the shift below 64, the width of the
                // set.
                mCategoriesWithData |= uint64_t(1) << ((mine.category - 1) & 63);
                if (mine.checksum != theirs.checksum) {
                    if (slot)
                        slot->mismatch = 1;
                    LogLine("Multiplayer: a sync category differs from the host's", mine.category, mine.checksum,
                            theirs.checksum, mine.tick);
                    // With mSyncCheckOn set, the first difference sets mDesync below, so further
                    // differing categories in this pass are logged and marked but not reported to
                    // the host again.
                    if (!mDesync) {
                        GameMessage message;
                        message.target = mHostName;
                        message.id = kMessageSyncMismatch;
                        message.length = int32_t(sizeof mine);
                        message.data = &mine;
                        message.flags = kMessageFlagGuaranteed;
                        Send(message);
                    }
                    if (mSyncCheckOn)
                        mDesync = true;
                }
            }
            // One local record answers each host record; later duplicates of the same category and
            // tick are not looked at.
            break;
        }
    }
    // A comparison with data on both sides, equal or not, uses up the requested check. With no
    // such pair it stays on and the next call tries again; after it is off, only the diagnostics
    // keep this method running.
    if (mCategoriesWithData)
        mSyncCheckOn = false;
    // Keeps records of later ticks in their order. With c = 5000, records of 4990 and 5000 go and
    // one of 5010 stays for the check at that minute.
    const auto compact = [c](SSyncRecord* records, int32_t& count) {
        int32_t kept = 0;
        for (int32_t i = 0; i < count; ++i)
            if (records[i].tick > c)
                records[kept++] = records[i];
        count = kept;
    };
    compact(mLocalSync, mLocalSyncCount);
    compact(mHostSync, mHostSyncCount);
}

// On a client, kept only while the diagnostics are on: without them no comparison finds data.
int32_t MultiplayerSession::OnSyncChecksums(MultiplayerSession& session, const ReceivedMessage& message,
                                            const NetPlayerInfo&, void*)
{
    if (!session.mSyncDiagnostics || session.IsHost())
        return 1;
    MessageView view;
    if (!DecodeMessage(kMessageSyncChecksums, message.payload, message.length, view))
        return 1;
    // The message has a second form, a single bare record that names its own category and tick,
    // and it is stored as it came.
    if (view.count == 0 && message.length == int32_t(sizeof(SSyncRecord))) {
        SSyncRecord record;
        std::memcpy(&record, message.payload, sizeof record);
        session.StoreSyncRecord(true, record);
        return 1;
    }
    SSyncChecksumsHead head;
    std::memcpy(&head, message.payload, sizeof head);
    // In the list form the category is implied by position, item 0 being category 1, just as
    // RunSyncCheck wrote it. All items share the tick of the head.
    for (int32_t i = 0; i < view.count; ++i) {
        int32_t checksum = 0;
        std::memcpy(&checksum, view.items + 4 * size_t(i), 4);
        session.StoreSyncRecord(true, SSyncRecord{uint8_t(i + 1), checksum, head.tick});
    }
    return 1;
}

// On the host: a client's category differs. The game is held and every machine told, once.
int32_t MultiplayerSession::OnSyncMismatch(MultiplayerSession& session, const ReceivedMessage&,
                                           const NetPlayerInfo& sender, void*)
{
    if (session.mDesync)
        return 1;
    LogLine("Multiplayer: a player's game differs from the host's", int32_t(sender.id));
    const SGameSpeed pause{0, 0};
    session.SendToHost(kMessageGameSpeed, int32_t(sizeof pause), &pause);
    GameMessage message;
    message.id = kMessageDesync;
    // No kMessageFlagNotToSelf here, so the host is not excluded from its own message. mDesync is
    // not set in this handler; OnDesync does that where the message arrives.
    message.flags = kMessageFlagGuaranteed;
    session.Send(message);
    return 1;
}

int32_t MultiplayerSession::OnDesync(MultiplayerSession& session, const ReceivedMessage&, const NetPlayerInfo&, void*)
{
    session.mDesync = true;
    return 1;
}
