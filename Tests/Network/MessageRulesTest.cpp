// The check of every game message's payload by its id, and who may send it: each command pair's
// accepted record and its refusal, the counted records, the terminated texts and the ranges.
#include "Network/CommandRecords.h"
#include "Network/GameMessage.h"
#include "Network/MessageIds.h"
#include "Network/MessageRules.h"
#include "Network/SessionRecords.h"
#include "Support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Zeros(size_t count)
{
    return std::string(count, '\0');
}

// The stops actually appended and the count written in the head are separate, so a test can make
// them disagree: TrainPurchase(2, 3) carries two stops' bytes and claims three.
std::string TrainPurchase(int32_t stops, int32_t claimed)
{
    STrainPurchaseHead head = {};
    head.stopCount = claimed;
    return RecordBytes(head) + Zeros(size_t(stops) * kStopBytes);
}

// The counts always agree with the items here; extra adds bytes after the last one. Each count is
// cut to a byte, which still holds the 17 players of the refused case.
std::string HostTick(int32_t companies, int32_t players, int32_t extra = 0)
{
    SHostTickHead head = {};
    head.tick = 1440;
    head.companyCount = uint8_t(companies);
    head.playerCount = uint8_t(players);
    return RecordBytes(head) + Zeros(size_t(companies) * sizeof(SHostTickCompany) +
                               size_t(players) * sizeof(SHostTickPlayer) + size_t(extra));
}

std::string SyncChecksums(uint8_t marker, int32_t count, int32_t claimed)
{
    // The marker comes first, and with 255 it tells the list from a single sync record, which has
    // the same message id. Four bytes follow the head for each checksum.
    SSyncChecksumsHead head = {marker, uint8_t(claimed), 10080};
    return RecordBytes(head) + Zeros(size_t(count) * 4);
}

std::string StartCompany(bool terminated, int32_t logo)
{
    SStartCompanyRequest request = {};
    // The whole field is filled first and the 13 characters of "Lakeside Rail" are laid over it
    // without a zero. Filled with zeros, the name ends after them; filled with 'n', the field has
    // no end at all, which is the refused case.
    std::memset(request.name, terminated ? 0 : 'n', sizeof request.name);
    std::memcpy(request.name, "Lakeside Rail", 13);
    request.logo = logo;
    return RecordBytes(request);
}

std::string Picture(int32_t value)
{
    // Portraits and logos share this record, and the range depends on the message id.
    SPictureRequest request = {};
    request.value = value;
    return RecordBytes(request);
}

std::string Rename(bool terminated)
{
    SRenameRequest request = {};
    // The terminated form is all zeros, an empty name, and the check accepts it.
    std::memset(request.name, terminated ? 0 : 'r', sizeof request.name);
    return RecordBytes(request);
}

std::string Batch(uint16_t zero, uint16_t count, int32_t items)
{
    // The count claimed in the head is set apart from the items appended, as in TrainPurchase:
    // Batch(0, 3, 2) claims three and carries two.
    SBuildingBatchHead head = {zero, count};
    return RecordBytes(head) + Zeros(size_t(items) * sizeof(SBuildingBatchItem));
}

std::string SingleGrowth()
{
    SBuildingBatchSingle single = {};
    single.cityId = 3;
    single.one = 1;
    return RecordBytes(single);
}

std::string Description(int32_t portrait, bool terminated)
{
    SPlayerDescription description = {};
    std::memset(description.address, terminated ? 0 : 'a', sizeof description.address);
    description.portrait = portrait;
    return RecordBytes(description);
}

std::string AnswerCode(int32_t code)
{
    return RecordBytes(SAnswerCode{code});
}

std::string Speed(uint8_t speed, uint8_t text)
{
    return RecordBytes(SGameSpeed{speed, text});
}

struct Case {
    const char* name;
    int32_t id;
    // A string with a length of its own, so zero bytes inside a payload are kept and an empty
    // payload is possible.
    std::string payload;
    bool accepted;
};

} // namespace

// Checks the length rule for the request and perform ids of each pair. Take kMessageLayTrack with
// 75 bytes: the request passes with 75 and fails with 74 or 0; its perform message passes with 75,
// fails with 76, and passes with 0, which is how a refusal is sent.
TEST(MessageRulesTest, EveryCommandPairTakesItsRecordAndOnlyThePerformMessageMayBeEmpty)
{
    struct Pair {
        int32_t request;
        // The exact payload length in bytes, shared by the request and its perform message.
        int32_t size;
    };
    const Pair pairs[] = {
        {kMessagePlaceBuilding, 28},  {kMessageLayTrack, 75},        {kMessageBuyShares, 8},
        {kMessageSellShares, 8},      {kMessageResignChairman, 8},   {kMessageIssueBond, 20},
        {kMessageRepayBond, 12},      {kMessageBankruptcy, 8},       {kMessageIssueShares, 16},
        {kMessageBuyBackShares, 12},  {kMessageSetDividend, 12},     {kMessageBuyTerritory, 16},
        {kMessageInvestInBuilding, 16}, {kMessageSellBuilding, 16},  {kMessageAcquireBuilding, 16},
        {kMessageRemoveTrain, 8},     {kMessageTrainRunMode, 12},    {kMessageTrainCurrentStop, 12},
        {kMessageTrainRemoveStop, 12}, {kMessageTrainAddStop, 59},   {kMessageTrainStopCargo, 63},
        {kMessageElectrify, 4},       {kMessageRemoveBuilding, 4},   {kMessageComputerBuysTrain, 4},
    };
    for (const Pair& pair : pairs) {
        const int32_t perform = PerformOf(pair.request);
        MessageView view;
        const std::string record = Zeros(size_t(pair.size));
        const auto* data = reinterpret_cast<const uint8_t*>(record.data());
        EXPECT_TRUE(DecodeMessage(pair.request, data, pair.size, view)) << pair.request;
        EXPECT_FALSE(view.refusal);
        EXPECT_FALSE(DecodeMessage(pair.request, data, pair.size - 1, view)) << pair.request << " cut";
        EXPECT_FALSE(DecodeMessage(pair.request, nullptr, 0, view)) << pair.request << " a request without data";
        EXPECT_TRUE(DecodeMessage(perform, data, pair.size, view)) << perform;
        EXPECT_FALSE(view.refusal);
        // An empty perform message decodes as a refusal, and the view's flag is the way a handler
        // can tell it from a command.
        EXPECT_TRUE(DecodeMessage(perform, nullptr, 0, view)) << perform << " the refusal";
        EXPECT_TRUE(view.refusal) << perform;
        const std::string longer = record + "x";
        EXPECT_FALSE(DecodeMessage(perform, reinterpret_cast<const uint8_t*>(longer.data()), pair.size + 1, view))
            << perform << " a byte too many";
        // Two ids in the table are requests that the host makes itself; the other requests go from
        // a player to the host.
        EXPECT_EQ(GetMessageSource(pair.request), pair.request == kMessageRemoveBuilding ||
                                                          pair.request == kMessageComputerBuysTrain
                                                      ? MessageSource::kHostItself
                                                      : MessageSource::kToHost)
            << pair.request;
        EXPECT_EQ(GetMessageSource(perform), MessageSource::kHost) << perform;
    }
}

// Accepted records stand beside ones that break a rule. The ranges are tried at their edges:
// portraits 1 and 40 pass, 0 and 41 fail; logos pass at 35 and fail at -1 and 36. A game setup may
// have 264 or 265 bytes, and a settings block needs all 1165.
TEST(MessageRulesTest, CountedTextAndRangedRecordsAreCheckedByTheirOwnRules)
{
    // The two locomotive cases are built by hand: eight zero bytes, a two-byte count with the low
    // byte first, then four bytes, which is room for two items of two bytes. A count of 2 fits and
    // a count of 3 would need six bytes. The count's literal is given its length of 2, since a
    // string built from it without one would stop at the zero byte. A sync record beginning with
    // 255 is refused because it is taken for a checksum list.
    const Case cases[] = {
        {"train purchase without stops", kMessageBuyTrain, TrainPurchase(0, 0), true},
        {"train purchase of three stops", kMessageBuyTrain, TrainPurchase(3, 3), true},
        {"train purchase claiming more stops than it has", kMessageBuyTrain, TrainPurchase(2, 3), false},
        {"train purchase of a negative count", kMessageBuyTrain, TrainPurchase(0, -1), false},
        {"train purchase cut inside its head", kMessageBuyTrain, Zeros(19), false},
        {"train purchase refused", PerformOf(kMessageBuyTrain), "", true},
        {"train purchase request empty", kMessageBuyTrain, "", false},
        {"tick record of two companies and three players", kMessageHostTick, HostTick(2, 3), true},
        {"tick record with a byte after it", kMessageHostTick, HostTick(2, 3, 1), false},
        {"tick record of seventeen players", kMessageHostTick, HostTick(0, 17), false},
        {"tick record cut in its head", kMessageHostTick, Zeros(15), false},
        {"checksums of ten categories", kMessageSyncChecksums, SyncChecksums(255, 10, 10), true},
        {"checksums counting more than they carry", kMessageSyncChecksums, SyncChecksums(255, 9, 10), false},
        {"one sync record", kMessageSyncChecksums, RecordBytes(SSyncRecord{4, 77, 1440}), true},
        {"one sync record that starts like the list", kMessageSyncChecksums, RecordBytes(SSyncRecord{255, 77, 1440}),
         false},
        {"sync mismatch record", kMessageSyncMismatch, RecordBytes(SSyncRecord{4, 77, 1440}), true},
        {"start company", kMessageStartCompany, StartCompany(true, 5), true},
        {"start company with a name without its end", kMessageStartCompany, StartCompany(false, 5), false},
        {"start company with a logo out of range", kMessageStartCompany, StartCompany(true, 36), false},
        {"start company refused with its code", PerformOf(kMessageStartCompany), RecordBytes(SRefusalCode{2}), true},
        {"start company refused", PerformOf(kMessageStartCompany), "", true},
        {"portrait 1", kMessagePlayerPortrait, Picture(1), true},
        {"portrait 40", kMessagePlayerPortrait, Picture(40), true},
        {"portrait 0", kMessagePlayerPortrait, Picture(0), false},
        {"portrait 41", PerformOf(kMessagePlayerPortrait), Picture(41), false},
        {"logo 35", kMessageCompanyLogo, Picture(35), true},
        {"logo -1", kMessageCompanyLogo, Picture(-1), false},
        {"rename", kMessageRenameCompany, Rename(true), true},
        {"rename without the name's end", kMessageRenamePlayer, Rename(false), false},
        {"growth list of two", PerformOf(kMessageBuildingBatch), Batch(0, 2, 2), true},
        {"growth list counting three of two", kMessageBuildingBatch, Batch(0, 3, 2), false},
        {"growth of the single form", kMessageBuildingBatch, SingleGrowth(), true},
        {"growth refused", PerformOf(kMessageBuildingBatch), "", true},
        {"locomotive replacement of two", kMessageReplaceLocomotives, Zeros(8) + std::string("\x02\0", 2) + Zeros(4), true},
        {"locomotive replacement counting three of two", kMessageReplaceLocomotives,
         Zeros(8) + std::string("\x03\0", 2) + Zeros(4), false},
        {"chat line", kMessageChat, std::string("hello") + '\0', true},
        {"chat line without its end", kMessageChat, "hello", false},
        {"chat line longer than a line", kMessageChat, std::string(256, 'c') + '\0', false},
        {"map check", kMessageMapCheck, std::string("maps\\Green Hills.gmp") + '\0', true},
        {"map check answers usable", kMessageMapCheckAnswer, AnswerCode(kMapCheckUsable), true},
        {"map check answers missing", kMessageMapCheckAnswer, AnswerCode(kMapCheckMissing), true},
        {"map check answers that it does not fit", kMessageMapCheckAnswer, AnswerCode(kMapCheckDoesNotFit), true},
        {"map check answers with another code", kMessageMapCheckAnswer, AnswerCode(2), false},
        {"setup with its zero byte", kMessageGameSetup, Zeros(265), true},
        {"setup as held", kMessageGameSetup, Zeros(264), true},
        {"setup of 300 bytes", kMessageGameSetup, Zeros(300), false},
        {"settings block", kMessageSettings, Zeros(1165), true},
        {"settings block cut", kMessageSettings, Zeros(1164), false},
        {"speed 3 with text", kMessageGameSpeedPerform, Speed(3, 1), true},
        {"speed 10", kMessageGameSpeed, Speed(10, 1), false},
        {"speed with a text flag of 2", kMessageGameSpeedPerform, Speed(1, 2), false},
        {"player description", kMessagePlayerDescription, Description(7, true), true},
        {"player description of portrait 0", kMessagePlayerDescription, Description(0, true), false},
        {"player description with an endless address", kMessagePlayerDescription, Description(7, false), false},
        {"player index 3", kMessagePlayerIndex, RecordBytes(SPlayerIndex{3}), true},
        {"player index 16", kMessagePlayerIndex, RecordBytes(SPlayerIndex{16}), false},
        {"hold with data", kMessageHoldClock, "x", false},
        {"departures", kMessageDepartures, "", true},
        {"cancel", kMessageCancel, RecordBytes(SCancel{0x1234u}), true},
        {"cancel of three bytes", kMessageCancel, Zeros(3), false},
    };
    // An empty payload goes in here as a valid pointer with length 0, where the pair test passes a
    // null pointer; a refusal is accepted in both ways.
    for (const Case& c : cases) {
        MessageView view;
        EXPECT_EQ(DecodeMessage(c.id, reinterpret_cast<const uint8_t*>(c.payload.data()), int32_t(c.payload.size()),
                                view),
                  c.accepted)
            << c.name;
    }
}

// After a successful decode the view gives the count, the item size and a pointer to the items,
// which lie directly behind the head in the view's data. Keep the payload alive while the view is
// read.
TEST(MessageRulesTest, ACheckedViewGivesTheItemsItCounted)
{
    const std::string purchase = TrainPurchase(3, 3);
    MessageView view;
    ASSERT_TRUE(DecodeMessage(kMessageBuyTrain, reinterpret_cast<const uint8_t*>(purchase.data()),
                              int32_t(purchase.size()), view));
    EXPECT_EQ(view.count, 3);
    EXPECT_EQ(view.itemSize, kStopBytes);
    EXPECT_EQ(view.items, view.data + sizeof(STrainPurchaseHead));

    SBuildingBatchItem item = {};
    item.cityId = 9;
    item.x = 12.25f;
    item.heading = 1.5f;
    // A list of one item: the head's first field is 0 and its second is the count.
    const std::string batch = RecordBytes(SBuildingBatchHead{0, 1}) + RecordBytes(item);
    ASSERT_TRUE(DecodeMessage(kMessageBuildingBatch, reinterpret_cast<const uint8_t*>(batch.data()),
                              int32_t(batch.size()), view));
    const SBuildingBatchItem read = ViewItem<SBuildingBatchItem>(view, 0);
    EXPECT_EQ(read.cityId, 9);
    EXPECT_FLOAT_EQ(read.x, 12.25f) << "growth positions are fractions of cells";
    EXPECT_FLOAT_EQ(read.heading, 1.5f);
    // Index 1 is already past a count of 1. The real item has city 9, so the 0 shows a zeroed item
    // and not a second reading of the first.
    EXPECT_EQ(ViewItem<SBuildingBatchItem>(view, 1).cityId, 0) << "no item past the count";

    const std::string line = std::string("hi") + '\0';
    // The length of 3 counts the ending zero byte, which the chat rule needs; without it the text
    // could not be read as a C string.
    ASSERT_TRUE(DecodeMessage(kMessageChat, reinterpret_cast<const uint8_t*>(line.data()), 3, view));
    EXPECT_STREQ(view.text, "hi");
}

TEST(MessageRulesTest, MessagesThatWouldChangeTheGameOutsideTheLockStepComeFromNobody)
{
    const int32_t nobody[] = {kMessageSetSeed,     kMessageCashBonus,   kMessageHumanFlag, kMessageScenarioHeader,
                              kMessageCashPenalty, kMessageGameOver,    kMessageNoHandler, kMessageCameraBookmark};
    for (int32_t id : nobody)
        EXPECT_EQ(GetMessageSource(id), MessageSource::kNobody) << id;

    struct Source {
        int32_t id;
        MessageSource source;
    };
    // An exchange shows up as two ids with opposite sources: the host sends the map check and a
    // player returns the answer, and the merger question and vote go the same way. For the game
    // speed, the first id is for the host itself and the perform id is what the others get from
    // it. Id 120, which the lock-step tests use for their own command, may come from anyone.
    const Source sources[] = {
        {kMessageChat, MessageSource::kAnyPlayer},         {kMessageSettings, MessageSource::kHost},
        {kMessageGameStart, MessageSource::kHost},         {kMessageGameSpeed, MessageSource::kHostItself},
        {kMessageGameSpeedPerform, MessageSource::kHost},  {kMessageHostTick, MessageSource::kHost},
        {kMessageCancel, MessageSource::kHost},            {kMessageDesync, MessageSource::kHost},
        {kMessageSyncMismatch, MessageSource::kToHost},    {kMessageHoldClock, MessageSource::kToHost},
        {kMessageConnectInfo, MessageSource::kToHost},     {kMessageConnectAnswer, MessageSource::kHost},
        {kMessagePlayerIndex, MessageSource::kHost},       {kMessageMapCheck, MessageSource::kHost},
        {kMessageMapCheckAnswer, MessageSource::kToHost},  {kMessageMergerVote, MessageSource::kToHost},
        {kMessageMergerAsk, MessageSource::kHost},         {kMessageTakeoverVote, MessageSource::kToHost},
        {kMessageBuildingBatch, MessageSource::kHostItself}, {120, MessageSource::kAnyone},
    };
    for (const Source& s : sources)
        EXPECT_EQ(GetMessageSource(s.id), s.source) << s.id;
}
