/*
 * Numbers the messages and tells which of them form a request and perform pair. The pairs are
 * defined by the table kRequestIds and not by the numbers themselves: 18, 20 and 22 are requests
 * although they are even, and many odd ids stand alone. IsRequestId searches that table and
 * IsPerformId builds on it, so a new pair needs its request id there and the following number kept
 * free.
 */
#pragma once
// The ids of the game's messages (1 to 118; no message has id 69). Requests to the host have odd
// ids N, and the host's stamped answer that every machine performs is N + 1.

#include <cstdint>

// Chat, the lobby and the start of the game.
constexpr int32_t kMessageChat = 1;
constexpr int32_t kMessageGameSetup = 2;
constexpr int32_t kMessageLaunch = 3;
constexpr int32_t kMessageSettings = 4;
constexpr int32_t kMessageUnused5 = 5;
constexpr int32_t kMessageEcho = 6;
constexpr int32_t kMessageEchoAnswer = 7;
constexpr int32_t kMessageCameraBookmark = 8;
constexpr int32_t kMessageReady = 9;
constexpr int32_t kMessageGameStart = 10;
constexpr int32_t kMessageGameSpeed = 11;
// This pair is not in kRequestIds, so IsRequestId(11) and IsPerformId(12) are both false.
constexpr int32_t kMessageGameSpeedPerform = 12;
constexpr int32_t kMessageSyncChecksums = 13;
constexpr int32_t kMessageAskSequence = 14;
constexpr int32_t kMessageGiveSequence = 15;
constexpr int32_t kMessageUnused16 = 16;
constexpr int32_t kMessageAskSetup = 17;

// Game commands: request N, perform N + 1.
constexpr int32_t kMessagePlaceBuilding = 18;
constexpr int32_t kMessageLayTrack = 20;
constexpr int32_t kMessageBuyTrain = 22;
constexpr int32_t kMessageSetSeed = 24;
// A request again, so 26 is taken by its perform message although it has no constant; the same
// holds for the number after each request below.
constexpr int32_t kMessageStartCompany = 25;
constexpr int32_t kMessageUnused27 = 27;
constexpr int32_t kMessageCashBonus = 28;
constexpr int32_t kMessageBuyShares = 29;
constexpr int32_t kMessageSellShares = 31;
constexpr int32_t kMessageResignChairman = 33;
constexpr int32_t kMessageIssueBond = 35;
constexpr int32_t kMessageRepayBond = 37;
constexpr int32_t kMessageBankruptcy = 39;
constexpr int32_t kMessageIssueShares = 41;
constexpr int32_t kMessageBuyBackShares = 43;
constexpr int32_t kMessageSetDividend = 45;
constexpr int32_t kMessageBuyTerritory = 47;
constexpr int32_t kMessageInvestInBuilding = 49;
constexpr int32_t kMessageSellBuilding = 51;
constexpr int32_t kMessageAcquireBuilding = 53;
constexpr int32_t kMessageRemoveTrain = 55;
constexpr int32_t kMessageReplaceLocomotives = 57;
constexpr int32_t kMessageTrainRunMode = 59;
constexpr int32_t kMessageTrainCurrentStop = 61;
constexpr int32_t kMessageTrainRemoveStop = 63;
constexpr int32_t kMessageTrainAddStop = 65;
constexpr int32_t kMessageTrainStopCargo = 67;
constexpr int32_t kMessageNoHandler = 69;
// The ids 70 to 90 stand alone: none is in kRequestIds, so 71 is not the perform message of 70.
constexpr int32_t kMessageProposeMerger = 70;
constexpr int32_t kMessageMergerResult = 71;
constexpr int32_t kMessageMergerAsk = 72;
constexpr int32_t kMessageMergerVote = 73;
constexpr int32_t kMessageProposeTakeover = 74;
constexpr int32_t kMessageTakeoverResult = 75;
constexpr int32_t kMessageTakeoverAsk = 76;
constexpr int32_t kMessageTakeoverVote = 77;
constexpr int32_t kMessageUnused78 = 78;
constexpr int32_t kMessageSyncMismatch = 79;
constexpr int32_t kMessageHoldClock = 80;
constexpr int32_t kMessageConnectInfo = 81;
constexpr int32_t kMessageConnectAnswer = 82;
constexpr int32_t kMessageDescribeYourself = 83;
constexpr int32_t kMessagePlayerDescription = 84;
constexpr int32_t kMessagePlayerIndex = 85;
constexpr int32_t kMessagePlayerName = 86;
constexpr int32_t kMessageHumanFlag = 87;
constexpr int32_t kMessageDepartures = 88;
constexpr int32_t kMessageMapCheck = 89;
constexpr int32_t kMessageMapCheckAnswer = 90;
constexpr int32_t kMessageElectrify = 91;
constexpr int32_t kMessageRenamePlayer = 93;
constexpr int32_t kMessagePlayerPortrait = 95;
constexpr int32_t kMessageRenameCompany = 97;
constexpr int32_t kMessageCompanyLogo = 99;
// Another run of single messages, up to 112.
constexpr int32_t kMessageStarted = 101;
constexpr int32_t kMessageScenarioHeader = 102;
constexpr int32_t kMessageHostTick = 103;
constexpr int32_t kMessageLoaded = 104;
constexpr int32_t kMessageClearReady = 105;
constexpr int32_t kMessageCashPenalty = 106;
constexpr int32_t kMessageTrackCost = 107;
constexpr int32_t kMessageTrainPlacement = 108;
constexpr int32_t kMessageGameOver = 109;
constexpr int32_t kMessageCancel = 110;
constexpr int32_t kMessageDesync = 111;
constexpr int32_t kMessageUnused112 = 112;
constexpr int32_t kMessageBuildingBatch = 113;
constexpr int32_t kMessageRemoveBuilding = 115;
constexpr int32_t kMessageComputerBuysTrain = 117;

constexpr int32_t kFirstGameMessage = 1;
// The perform message of 117, the last request; it has to grow with a pair added at the end.
constexpr int32_t kLastGameMessage = 118;

// The perform message of a request.
constexpr int32_t PerformOf(int32_t request)
{
    // Does not check that the id is a request. Being constexpr, it can be used in case labels, as
    // CancelBytesOf does.
    return request + 1;
}

// Every request id N whose perform message is N + 1.
constexpr int32_t kRequestIds[] = {
    kMessagePlaceBuilding, kMessageLayTrack,      kMessageBuyTrain,        kMessageStartCompany,
    kMessageBuyShares,     kMessageSellShares,    kMessageResignChairman,  kMessageIssueBond,
    kMessageRepayBond,     kMessageBankruptcy,    kMessageIssueShares,     kMessageBuyBackShares,
    kMessageSetDividend,   kMessageBuyTerritory,  kMessageInvestInBuilding, kMessageSellBuilding,
    kMessageAcquireBuilding, kMessageRemoveTrain, kMessageReplaceLocomotives, kMessageTrainRunMode,
    kMessageTrainCurrentStop, kMessageTrainRemoveStop, kMessageTrainAddStop, kMessageTrainStopCargo,
    kMessageElectrify,     kMessageRenamePlayer,  kMessagePlayerPortrait,  kMessageRenameCompany,
    kMessageCompanyLogo,   kMessageBuildingBatch, kMessageRemoveBuilding,  kMessageComputerBuysTrain,
};

// A linear search through the 32 requests; ids outside the message range are simply not found.
constexpr bool IsRequestId(int32_t id)
{
    for (int32_t request : kRequestIds)
        if (request == id)
            return true;
    return false;
}

constexpr bool IsPerformId(int32_t id)
{
    // The id before must be a request: 19 gives true because 18 is in the table, while 18 gives
    // false because 17 is not.
    return IsRequestId(id - 1);
}
