// The rules of the game's messages by id: their senders and payload shapes, and the check of a
// payload against them (sizes, counts by their item sizes, terminated texts, values in range).
#include "Network/MessageRules.h"

#include "Network/CommandRecords.h"
#include "Network/GameMessage.h"
#include "Network/SessionRecords.h"

#include <cstddef>

namespace {

// Answers two questions about a message from its id: who may send it, and whether a given payload
// fits it. RuleOf turns the id into a Rule; GetMessageSource hands out its source, and
// DecodeMessage applies its shape and size. DecodeMessage settles the simple shapes itself and
// passes kSpecial on to CheckSpecial, which copies the record or head out of the bytes and tests
// fields, text ends and item counts. The MessageView filled on the way points into the caller's
// buffer, so it is valid only as long as that buffer. Nothing is kept between calls.
enum class Shape : uint8_t {
    kAny,       // anything (the message is dropped or does nothing)
    kEmpty,     // no data
    kFixed,     // exactly `size` bytes
    kPerform,   // `size` bytes, or none (the refusal)
    kText,      // a zero-terminated text of at most `size` bytes with its terminator
    kSpecial,   // checked by its own function below
};

// `size` has a meaning only for kFixed, kPerform and kText; the other shapes carry 0 there and
// never read it.
struct Rule {
    MessageSource source;
    Shape shape;
    int32_t size;
};

constexpr Rule Fixed(MessageSource source, int32_t size)
{
    return Rule{source, Shape::kFixed, size};
}

// The source is fixed to the host, because a perform message is the host's answer to a request.
// Unlike Fixed, this shape also lets an empty payload through.
constexpr Rule Perform(int32_t size)
{
    return Rule{MessageSource::kHost, Shape::kPerform, size};
}

// A request N (to the host) and its perform message N + 1 (from the host), both of one record.
Rule RequestPair(int32_t id, int32_t size)
{
    // One case label pair in RuleOf serves both ids, and this test tells them apart. The request
    // must have the full record, while its perform message may also be empty, so an empty payload
    // is accepted for N + 1 but not for N.
    return IsRequestId(id) ? Fixed(MessageSource::kToHost, size) : Perform(size);
}

// Counts the terminator: a map name may have 255 characters and its zero byte.
constexpr int32_t kLongestMapName = 256;
constexpr int32_t kHighestSpeed = 9;
constexpr int32_t kHighestLogo = 35;
constexpr int32_t kMostSyncCategories = 64;
constexpr int32_t kMostTickCompanies = 255;
constexpr int32_t kMostTickPlayers = 16;
// The whole stops that fit behind the head in the largest payload. The division rounds down, so a
// head with this many stops never exceeds kGameMaxPayload.
constexpr int32_t kMostStops = (kGameMaxPayload - int32_t(sizeof(STrainPurchaseHead))) / kStopBytes;

// An id given kSpecial here also needs a case in CheckSpecial, whose default refuses the payload.
// A new request and its perform message need both labels, as RequestPair only chooses between them
// after the case has matched.
Rule RuleOf(int32_t id)
{
    using S = MessageSource;
    switch (id) {
    case kMessageChat: return Rule{S::kAnyPlayer, Shape::kText, kChatLineBytes};
    case kMessageGameSetup: return Rule{S::kAnyPlayer, Shape::kSpecial, 0}; // a client in answer to 17
    case kMessageLaunch: return Rule{S::kHost, Shape::kEmpty, 0};
    case kMessageSettings: return Fixed(S::kHost, kSettingsBytes);
    case kMessageUnused5: return Rule{S::kAnyPlayer, Shape::kAny, 0};
    case kMessageEcho:
    case kMessageEchoAnswer: return Fixed(S::kAnyPlayer, int32_t(sizeof(SEcho)));
    // The kNobody rules are paired with kAny, so DecodeMessage returns true for them. Dropping
    // such a message therefore rests on the caller looking at the source.
    case kMessageCameraBookmark: return Rule{S::kNobody, Shape::kAny, 0};
    case kMessageReady: return Fixed(S::kAnyPlayer, 1);
    case kMessageGameStart: return Rule{S::kHost, Shape::kEmpty, 0};
    case kMessageGameSpeed: return Rule{S::kHostItself, Shape::kSpecial, 0};
    case kMessageGameSpeedPerform: return Rule{S::kHost, Shape::kSpecial, 0};
    case kMessageSyncChecksums: return Rule{S::kHost, Shape::kSpecial, 0};
    case kMessageAskSequence: return Rule{S::kAnyPlayer, Shape::kEmpty, 0};
    case kMessageGiveSequence: return Fixed(S::kHost, 4);
    case kMessageUnused16: return Rule{S::kAnyPlayer, Shape::kAny, 0};
    case kMessageAskSetup: return Rule{S::kAnyPlayer, Shape::kEmpty, 0};
    case kMessagePlaceBuilding:
    case PerformOf(kMessagePlaceBuilding): return RequestPair(id, int32_t(sizeof(SPlaceBuildingRequest)));
    case kMessageLayTrack:
    case PerformOf(kMessageLayTrack): return RequestPair(id, int32_t(sizeof(STrackRequest)));
    // A list of stops follows the head, so no single size fits and the length has to be worked out
    // from the head's count.
    case kMessageBuyTrain: return Rule{S::kToHost, Shape::kSpecial, 0};
    case PerformOf(kMessageBuyTrain): return Rule{S::kHost, Shape::kSpecial, 0};
    case kMessageStartCompany: return Rule{S::kToHost, Shape::kSpecial, 0};
    case PerformOf(kMessageStartCompany): return Rule{S::kHost, Shape::kSpecial, 0};
    case kMessageSetSeed:
    case kMessageCashBonus:
    case kMessageHumanFlag:
    case kMessageScenarioHeader:
    case kMessageCashPenalty:
    case kMessageGameOver: return Rule{S::kNobody, Shape::kAny, 0};
    case kMessageUnused27:
    case kMessageUnused78:
    case kMessageUnused112: return Rule{S::kAnyPlayer, Shape::kAny, 0};
    case kMessageBuyShares:
    case PerformOf(kMessageBuyShares):
    case kMessageSellShares:
    case PerformOf(kMessageSellShares):
    case kMessageResignChairman:
    case PerformOf(kMessageResignChairman):
    case kMessageBankruptcy:
    // These four requests and their perform messages share one record; the id alone tells the
    // handler which deal is meant.
    case PerformOf(kMessageBankruptcy): return RequestPair(id, int32_t(sizeof(SPlayerCompany)));
    case kMessageIssueBond:
    case PerformOf(kMessageIssueBond): return RequestPair(id, int32_t(sizeof(SIssueBondRequest)));
    case kMessageRepayBond:
    case PerformOf(kMessageRepayBond):
    case kMessageBuyBackShares:
    case PerformOf(kMessageBuyBackShares): return RequestPair(id, int32_t(sizeof(SPlayerCompanyCount)));
    case kMessageIssueShares:
    case PerformOf(kMessageIssueShares): return RequestPair(id, int32_t(sizeof(SIssueSharesRequest)));
    case kMessageSetDividend:
    case PerformOf(kMessageSetDividend): return RequestPair(id, int32_t(sizeof(SDividendRequest)));
    case kMessageBuyTerritory:
    case PerformOf(kMessageBuyTerritory): return RequestPair(id, int32_t(sizeof(STerritoryRequest)));
    case kMessageInvestInBuilding:
    case PerformOf(kMessageInvestInBuilding):
    case kMessageSellBuilding:
    case PerformOf(kMessageSellBuilding):
    case kMessageAcquireBuilding:
    case PerformOf(kMessageAcquireBuilding): return RequestPair(id, int32_t(sizeof(SBuildingDealRequest)));
    case kMessageRemoveTrain:
    case PerformOf(kMessageRemoveTrain): return RequestPair(id, int32_t(sizeof(SRemoveTrainRequest)));
    case kMessageReplaceLocomotives: return Rule{S::kToHost, Shape::kSpecial, 0};
    case PerformOf(kMessageReplaceLocomotives): return Rule{S::kHost, Shape::kSpecial, 0};
    case kMessageTrainRunMode:
    case PerformOf(kMessageTrainRunMode):
    case kMessageTrainCurrentStop:
    case PerformOf(kMessageTrainCurrentStop):
    case kMessageTrainRemoveStop:
    case PerformOf(kMessageTrainRemoveStop): return RequestPair(id, int32_t(sizeof(STrainValueRequest)));
    case kMessageTrainAddStop:
    case PerformOf(kMessageTrainAddStop): return RequestPair(id, int32_t(sizeof(STrainAddStopRequest)));
    case kMessageTrainStopCargo:
    case PerformOf(kMessageTrainStopCargo): return RequestPair(id, int32_t(sizeof(STrainStopCargoRequest)));
    case kMessageProposeMerger:
    // Proposal and vote go to the host, result and question come from it, all with the same
    // record. They are kFixed and not request pairs, so an empty payload is no refusal here but an
    // error.
    case kMessageMergerVote: return Fixed(S::kToHost, int32_t(sizeof(SMergerVote)));
    case kMessageMergerResult:
    case kMessageMergerAsk: return Fixed(S::kHost, int32_t(sizeof(SMergerVote)));
    case kMessageProposeTakeover:
    case kMessageTakeoverVote: return Fixed(S::kToHost, int32_t(sizeof(STakeoverVote)));
    case kMessageTakeoverResult:
    case kMessageTakeoverAsk: return Fixed(S::kHost, int32_t(sizeof(STakeoverVote)));
    case kMessageSyncMismatch: return Fixed(S::kToHost, int32_t(sizeof(SSyncRecord)));
    case kMessageHoldClock: return Rule{S::kToHost, Shape::kEmpty, 0};
    case kMessageConnectInfo: return Rule{S::kToHost, Shape::kSpecial, 0};
    case kMessageConnectAnswer: return Fixed(S::kHost, int32_t(sizeof(SAnswerCode)));
    case kMessageDescribeYourself: return Rule{S::kAnyPlayer, Shape::kEmpty, 0};
    case kMessagePlayerDescription: return Rule{S::kAnyPlayer, Shape::kSpecial, 0};
    case kMessagePlayerIndex: return Rule{S::kHost, Shape::kSpecial, 0};
    case kMessagePlayerName: return Rule{S::kHost, Shape::kSpecial, 0};
    case kMessageDepartures: return Rule{S::kHost, Shape::kEmpty, 0};
    case kMessageMapCheck: return Rule{S::kHost, Shape::kText, kLongestMapName};
    case kMessageMapCheckAnswer: return Rule{S::kToHost, Shape::kSpecial, 0};
    case kMessageElectrify:
    case PerformOf(kMessageElectrify): return RequestPair(id, int32_t(sizeof(SOneId)));
    case kMessageRenamePlayer:
    case PerformOf(kMessageRenamePlayer):
    case kMessageRenameCompany:
    // The sources are those RequestPair would give, but the shape is kSpecial because a position
    // and a text inside the record must be tested as well as its size.
    case PerformOf(kMessageRenameCompany): return Rule{IsRequestId(id) ? S::kToHost : S::kHost, Shape::kSpecial, 0};
    case kMessagePlayerPortrait:
    case PerformOf(kMessagePlayerPortrait):
    case kMessageCompanyLogo:
    case PerformOf(kMessageCompanyLogo): return Rule{IsRequestId(id) ? S::kToHost : S::kHost, Shape::kSpecial, 0};
    case kMessageStarted:
    case kMessageLoaded:
    case kMessageClearReady: return Rule{S::kAnyPlayer, Shape::kEmpty, 0};
    case kMessageHostTick: return Rule{S::kHost, Shape::kSpecial, 0};
    case kMessageTrackCost: return Fixed(S::kHost, int32_t(sizeof(STrackCost)));
    case kMessageTrainPlacement: return Fixed(S::kHost, int32_t(sizeof(STrainPlacement)));
    case kMessageCancel: return Fixed(S::kHost, int32_t(sizeof(SCancel)));
    case kMessageDesync: return Rule{S::kHost, Shape::kEmpty, 0};
    // The request half comes from the host itself, not from any player as with kToHost; only the
    // perform half goes out as an ordinary message of the host.
    case kMessageBuildingBatch: return Rule{S::kHostItself, Shape::kSpecial, 0};
    case PerformOf(kMessageBuildingBatch): return Rule{S::kHost, Shape::kSpecial, 0};
    case kMessageRemoveBuilding:
    case kMessageComputerBuysTrain: return Fixed(S::kHostItself, int32_t(sizeof(SOneId)));
    case PerformOf(kMessageRemoveBuilding):
    case PerformOf(kMessageComputerBuysTrain): return Perform(int32_t(sizeof(SOneId)));
    default: break;
    }
    if (id == kMessageNoHandler)
        return Rule{S::kNobody, Shape::kAny, 0};
    // An id without a rule passes with any content. Only the general length limits of
    // DecodeMessage still apply to it.
    return Rule{S::kAnyone, Shape::kAny, 0};
}

// A zero within the first `capacity` bytes at `text`.
bool Terminated(const uint8_t* text, int32_t capacity)
{
    // Reads up to `capacity` bytes without knowing the payload's length, so the caller must first
    // have shown that they are there. In CheckSpecial, ReadAs stands to the left of the && for
    // that reason.
    return std::memchr(text, 0, size_t(capacity)) != nullptr;
}

// Succeeds only if the length equals the record's size. On failure `out` is left uninitialised, so
// its fields may be read only after a true result.
template <typename Record>
bool ReadAs(const MessageView& view, Record& out)
{
    return CopyPayload(view.data, view.length, out);
}

// A head followed by `count` items of `itemSize`.
bool Counted(MessageView& view, int32_t headSize, int64_t count, int32_t itemSize, int64_t most)
{
    // The product is formed in 64 bits and only after the count is known to lie in 0 to `most`, so
    // it cannot wrap. The length must match exactly: 3 items of 4 bytes need the head and 12
    // bytes, and one byte more or less fails.
    if (count < 0 || count > most || int64_t(view.length) != headSize + count * itemSize)
        return false;
    // Set only once the length is proven, so a reader may walk `count` items from here. They stay
    // in the payload at whatever alignment they have, which is why ViewItem copies them out.
    view.items = view.data + headSize;
    view.count = int32_t(count);
    view.itemSize = itemSize;
    return true;
}

// The data pointer may be null when the length is 0, so each case compares the length before it
// reads a byte. Cases with counted items also fill the view's item fields.
bool CheckSpecial(int32_t id, MessageView& view)
{
    const int32_t length = view.length;
    switch (id) {
    case kMessageGameSetup:
        // The setup and its zero byte; 264 bytes are kept of what arrives.
        return length == kSetupWireBytes || length == kSetupBytes;
    case kMessageGameSpeed:
    case kMessageGameSpeedPerform: {
        SGameSpeed speed;
        return ReadAs(view, speed) && speed.speed <= kHighestSpeed && speed.showText <= 1;
    }
    case kMessageSyncChecksums: {
        // Two forms share this id, and the length is looked at first. A payload of exactly the
        // record's size is taken as the single record, and its first byte must then differ from
        // the marker that opens the counted form.
        if (length == int32_t(sizeof(SSyncRecord)))
            return view.data[0] != kSyncChecksumsMarker;
        SSyncChecksumsHead head;
        if (length < int32_t(sizeof head))
            return false;
        std::memcpy(&head, view.data, sizeof head);
        return head.marker == kSyncChecksumsMarker &&
               Counted(view, int32_t(sizeof head), head.count, 4, kMostSyncCategories);
    }
    case kMessageBuyTrain:
    case PerformOf(kMessageBuyTrain): {
        // An empty perform message is the refusal. The same empty payload under the request id
        // falls through and fails the head's size test.
        if (id == PerformOf(kMessageBuyTrain) && length == 0)
            return true;
        STrainPurchaseHead head;
        if (length < int32_t(sizeof head))
            return false;
        std::memcpy(&head, view.data, sizeof head);
        return Counted(view, int32_t(sizeof head), head.stopCount, kStopBytes, kMostStops);
    }
    case kMessageStartCompany:
    case PerformOf(kMessageStartCompany): {
        // Three lengths are good here: none, a refusal code, or the full record. DecodeMessage
        // sets `refusal` for the empty one only, so a handler must recognise the refusal code by
        // its length.
        if (id == PerformOf(kMessageStartCompany) && (length == 0 || length == int32_t(sizeof(SRefusalCode))))
            return true;
        SStartCompanyRequest request;
        // The order matters: ReadAs proves the length before Terminated looks into the name field,
        // and fills the request before its numbers are compared. Logos count from 0, so 0 to 35
        // are valid.
        return ReadAs(view, request) && Terminated(view.data + offsetof(SStartCompanyRequest, name),
                                                    kCompanyNameBytes) &&
               request.logo >= 0 && request.logo <= kHighestLogo && request.investment >= 0 && request.capital >= 0;
    }
    case kMessageReplaceLocomotives:
    case PerformOf(kMessageReplaceLocomotives): {
        if (id == PerformOf(kMessageReplaceLocomotives) && length == 0)
            return true;
        SReplaceLocomotivesHead head;
        if (length < int32_t(sizeof head))
            return false;
        std::memcpy(&head, view.data, sizeof head);
        // Each item is 2 bytes. The limit of 0xFFFF is wide; the exact length test and the payload
        // limit in DecodeMessage are what bound the list in practice.
        return Counted(view, int32_t(sizeof head), head.count, 2, 0xFFFF);
    }
    case kMessageConnectInfo: {
        SConnectInfo info;
        // The scan starts at the payload's first byte, so `address` has to stay the first field of
        // the record. The same holds for the player description below.
        return ReadAs(view, info) && Terminated(view.data, int32_t(sizeof info.address));
    }
    case kMessagePlayerDescription: {
        SPlayerDescription description;
        return ReadAs(view, description) && Terminated(view.data, int32_t(sizeof description.address)) &&
               description.portrait >= 1 && description.portrait <= kPortraitCount;
    }
    case kMessagePlayerIndex: {
        SPlayerIndex index;
        return ReadAs(view, index) && index.position >= 0 && index.position < kVotePositions;
    }
    case kMessagePlayerName: {
        SPlayerNameRecord record;
        return ReadAs(view, record) && record.position >= 0 && record.position < kVotePositions &&
               Terminated(view.data + offsetof(SPlayerNameRecord, name), kPlayerNameRecordBytes);
    }
    case kMessageMapCheckAnswer: {
        SAnswerCode answer;
        // The answer must be one of the three known codes, so a handler needs no branch for
        // others.
        return ReadAs(view, answer) &&
               (answer.code == kMapCheckMissing || answer.code == kMapCheckUsable || answer.code == kMapCheckDoesNotFit);
    }
    case kMessageRenamePlayer:
    case PerformOf(kMessageRenamePlayer):
    case kMessageRenameCompany:
    case PerformOf(kMessageRenameCompany): {
        if (IsPerformId(id) && length == 0)
            return true;
        SRenameRequest request;
        return ReadAs(view, request) && request.position >= 0 &&
               Terminated(view.data + offsetof(SRenameRequest, name), kRenameBytes);
    }
    case kMessagePlayerPortrait:
    case PerformOf(kMessagePlayerPortrait):
    case kMessageCompanyLogo:
    case PerformOf(kMessageCompanyLogo): {
        if (IsPerformId(id) && length == 0)
            return true;
        SPictureRequest request;
        if (!ReadAs(view, request) || request.position < 0)
            return false;
        // Portrait and logo share a record but not a range: portraits count from 1 and logos from
        // 0. A value of 0 is thus a good logo and a refused portrait.
        const bool portrait = id == kMessagePlayerPortrait || id == PerformOf(kMessagePlayerPortrait);
        return portrait ? request.value >= 1 && request.value <= kPortraitCount
                        : request.value >= 0 && request.value <= kHighestLogo;
    }
    case kMessageHostTick: {
        SHostTickHead head;
        if (length < int32_t(sizeof head))
            return false;
        std::memcpy(&head, view.data, sizeof head);
        // The counts are limited before they are multiplied, which keeps the sum below well within
        // 32 bits.
        if (head.companyCount > kMostTickCompanies || head.playerCount > kMostTickPlayers)
            return false;
        // Two lists of different item sizes follow the head, which Counted cannot describe. The
        // view's item fields stay empty, so ViewItem would give only a zeroed item; a handler has
        // to find both lists from `data`.
        return length == int32_t(sizeof head) + head.companyCount * int32_t(sizeof(SHostTickCompany)) +
                             head.playerCount * int32_t(sizeof(SHostTickPlayer));
    }
    case kMessageBuildingBatch:
    case PerformOf(kMessageBuildingBatch): {
        if (id == PerformOf(kMessageBuildingBatch) && length == 0)
            return true;
        SBuildingBatchHead head;
        if (length < int32_t(sizeof head))
            return false;
        std::memcpy(&head, view.data, sizeof head);
        if (head.zero != 0 && head.count == 1) {
            // The single form: one item of 20 bytes that starts with its city.
            if (length != int32_t(sizeof(SBuildingBatchSingle)))
                return false;
            // The items start at the payload itself and not behind a head, since the single record
            // covers the bytes just read as one. Its own item size lets a reader tell this form
            // from the counted one.
            view.items = view.data;
            view.count = 1;
            view.itemSize = int32_t(sizeof(SBuildingBatchSingle));
            return true;
        }
        // A nonzero first field with any count but 1 matches neither form and ends here as false.
        return head.zero == 0 &&
               Counted(view, int32_t(sizeof head), head.count, int32_t(sizeof(SBuildingBatchItem)), 0xFFFF);
    }
    default: return false;
    }
}

} // namespace

// Needs no payload, so the sender can be judged before the payload is decoded.
MessageSource GetMessageSource(int32_t id)
{
    return RuleOf(id).source;
}

// Returns a literal that the caller must not free. kAnyone has no case of its own and reads the
// same as kAnyPlayer.
const char* DescribeMessageSource(MessageSource source)
{
    switch (source) {
    case MessageSource::kNobody: return "nothing in the game sends it";
    case MessageSource::kHost: return "only the host sends it";
    case MessageSource::kToHost: return "only the host takes it";
    case MessageSource::kHostItself: return "only the host sends it to itself";
    default: return "any player sends it";
    }
}

// Judges the payload only; who sent it is not considered. After a false result the view may
// already hold data and length, so it is to be used only after true.
bool DecodeMessage(int32_t id, const uint8_t* data, int32_t length, MessageView& view)
{
    // Cleared first, so that items, text or a refusal from an earlier message do not survive in a
    // reused view.
    view = MessageView{};
    if (length < 0 || length > kGameMaxPayload || (length > 0 && !data))
        return false;
    view.data = data;
    view.length = length;
    const Rule rule = RuleOf(id);
    switch (rule.shape) {
    case Shape::kAny: return true;
    case Shape::kEmpty: return length == 0;
    case Shape::kFixed: return length == rule.size;
    case Shape::kPerform:
        view.refusal = length == 0;
        return length == 0 || length == rule.size;
    case Shape::kText:
        // The length is tested before `data[length - 1]` is read, as an empty payload has no last
        // byte. Only the last byte must be zero; an earlier zero passes and simply ends the text
        // sooner.
        if (length < 1 || length > rule.size || data[length - 1] != 0)
            return false;
        view.text = reinterpret_cast<const char*>(data);
        return true;
    case Shape::kSpecial: {
        const bool ok = CheckSpecial(id, view);
        // Set from the verdict, so a perform message that may not be empty never counts as a
        // refusal.
        view.refusal = ok && IsPerformId(id) && length == 0;
        return ok;
    }
    }
    return false;
}
