// Seeds of the game-message payload target: the id byte, then a payload built from the records
// the commands, the lock-step and the session send, and damaged forms of them.
#include "Seeds/Seeds.h"

#include "Network/CommandRecords.h"
#include "Network/GameMessage.h"
#include "Network/MessageIds.h"
#include "Network/SessionRecords.h"

#include <cstring>

namespace {

// Copies the record's memory as it stands, so it suits only plain records without pointers or
// owned data. Callers zero the larger records first to give unset fields a fixed value.
template <typename Record>
std::string Bytes(const Record& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Puts the id in front as a single byte; only the low eight bits of the number are kept.
std::string With(int32_t id, const std::string& payload)
{
    return std::string(1, char(uint8_t(id))) + payload;
}

// The head's counts and the records behind it come from the same arguments, companies first and
// then players, so the message agrees with itself until a caller cuts it.
std::string HostTick(int32_t companies, int32_t players)
{
    SHostTickHead head = {};
    head.tick = 1440;
    head.seed = 7;
    head.companyCount = uint8_t(companies);
    head.playerCount = uint8_t(players);
    std::string bytes = Bytes(head);
    SHostTickCompany company = {};
    company.cash = 250000.0f;
    company.sharesOutstanding = 100000;
    for (int32_t i = 0; i < companies; ++i)
        bytes += Bytes(company);
    SHostTickPlayer player = {};
    player.cash = 90000.0f;
    for (int32_t i = 0; i < players; ++i)
        bytes += Bytes(player);
    return bytes;
}

// The stop count in the head matches the bytes that follow; each stop is simply kStopBytes bytes
// of 1.
std::string TrainPurchase(int32_t stops)
{
    STrainPurchaseHead head = {};
    head.stopCount = stops;
    head.runMode = -1;
    return Bytes(head) + std::string(size_t(stops) * kStopBytes, '\x01');
}

// The marker in the head sets this form apart from the plain SSyncRecord, which is sent under the
// same id below. The values are 1000, 1001 and so on, so each one is recognisable.
std::string Checksums(int32_t count)
{
    SSyncChecksumsHead head = {kSyncChecksumsMarker, uint8_t(count), 10080};
    std::string bytes = Bytes(head);
    for (int32_t i = 0; i < count; ++i)
        bytes += Bytes(int32_t(1000 + i));
    return bytes;
}

// Items differ in city and place: a count of 3 gives cities 0 to 2 at x 10.5, 11.5 and 12.5.
std::string GrowthList(int32_t count)
{
    std::string bytes = Bytes(SBuildingBatchHead{0, uint16_t(count)});
    for (int32_t i = 0; i < count; ++i) {
        SBuildingBatchItem item = {};
        item.cityId = uint16_t(i);
        item.x = 10.5f + float(i);
        item.heading = 0.75f;
        bytes += Bytes(item);
    }
    return bytes;
}

} // namespace

SeedSet GameMessagePayloadSeeds()
{
    STrackRequest track = {};
    track.startPieceId = -1;
    track.area = SCellArea{kNoArea, 0, 0, 0};
    SStartCompanyRequest company = {};
    // Copies the 13 letters without the ending zero; the zeroed record already supplies it. The
    // other names here rely on the same.
    std::memcpy(company.name, "Lakeside Rail", 13);
    company.logo = 4;
    SPictureRequest portrait = {};
    portrait.value = 12;
    SRenameRequest rename = {};
    std::memcpy(rename.name, "Harbour Lines", 13);
    SPlayerDescription description = {};
    std::memcpy(description.address, "127.0.0.2", 9);
    description.portrait = 3;
    description.version = 1.5f;
    SPlayerNameRecord name = {};
    name.position = 1;
    std::memcpy(name.name, "Rex", 3);
    SBuildingBatchSingle single = {};
    // The list form has 0 in the first field of its head, while the single form sets this one to
    // 1.
    single.one = 1;
    std::string unterminated = Bytes(company);
    // Fills the whole name field, which starts at byte 16, so no ending zero remains inside it.
    std::memset(&unterminated[16], 'n', kCompanyNameBytes);
    std::string cutTick = HostTick(2, 1);
    // Drops the last byte of the last player, while the head still announces two companies and one
    // player.
    cutTick.pop_back();
    // A request and its answer carry different ids, the latter through PerformOf, and the refused
    // forms have an empty payload or just a code. Chat and map name get an explicit '\0', because
    // a std::string built from a literal leaves it out. Among the damaged forms, the checksums
    // keep 30 bytes although ten values alone need 40, and the purchase announces two stops but is
    // cut before its second.
    return {
        {"chat", With(kMessageChat, std::string("hello") + '\0')},
        {"setup", With(kMessageGameSetup, std::string(kSetupWireBytes, '\0'))},
        {"settings", With(kMessageSettings, std::string(kSettingsBytes, '\0'))},
        {"speed", With(kMessageGameSpeedPerform, Bytes(SGameSpeed{3, 1}))},
        {"checksums", With(kMessageSyncChecksums, Checksums(10))},
        {"sync-record", With(kMessageSyncChecksums, Bytes(SSyncRecord{4, 77, 1440}))},
        {"mismatch", With(kMessageSyncMismatch, Bytes(SSyncRecord{4, 77, 1440}))},
        {"track", With(PerformOf(kMessageLayTrack), Bytes(track))},
        {"track-refused", With(PerformOf(kMessageLayTrack), "")},
        {"train-purchase", With(PerformOf(kMessageBuyTrain), TrainPurchase(3))},
        {"start-company", With(kMessageStartCompany, Bytes(company))},
        {"start-company-refused", With(PerformOf(kMessageStartCompany), Bytes(SRefusalCode{1}))},
        {"buy-shares", With(PerformOf(kMessageBuyShares), Bytes(SPlayerCompany{1, 2}))},
        {"portrait", With(kMessagePlayerPortrait, Bytes(portrait))},
        {"rename-company", With(PerformOf(kMessageRenameCompany), Bytes(rename))},
        {"merger-vote", With(kMessageMergerVote, std::string(sizeof(SMergerVote), '\0'))},
        {"takeover-vote", With(kMessageTakeoverVote, std::string(sizeof(STakeoverVote), '\0'))},
        {"connect-answer", With(kMessageConnectAnswer, Bytes(SAnswerCode{kConnectAnswerFull}))},
        {"description", With(kMessagePlayerDescription, Bytes(description))},
        {"player-index", With(kMessagePlayerIndex, Bytes(SPlayerIndex{2}))},
        {"player-name", With(kMessagePlayerName, Bytes(name))},
        {"map-check", With(kMessageMapCheck, std::string("maps\\Grey Ridges.gmp") + '\0')},
        {"map-answer", With(kMessageMapCheckAnswer, Bytes(SAnswerCode{kMapCheckUsable}))},
        {"host-tick", With(kMessageHostTick, HostTick(2, 3))},
        {"track-cost", With(kMessageTrackCost, std::string(sizeof(STrackCost), '\0'))},
        {"cancel", With(kMessageCancel, Bytes(SCancel{0x12345678u}))},
        {"growth-list", With(PerformOf(kMessageBuildingBatch), GrowthList(3))},
        {"growth-single", With(kMessageBuildingBatch, Bytes(single))},
        {"damaged-host-tick-cut", With(kMessageHostTick, cutTick)},
        {"damaged-purchase-count", With(kMessageBuyTrain, TrainPurchase(2).substr(0, 20 + kStopBytes))},
        {"damaged-company-name", With(kMessageStartCompany, unterminated)},
        {"damaged-checksums-count", With(kMessageSyncChecksums, Checksums(10).substr(0, 30))},
        {"damaged-scenario-header", With(kMessageScenarioHeader, std::string(3000, 'h'))},
    };
}
