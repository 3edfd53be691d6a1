#pragma once
// The shareholders' votes: a holder of a tenth of a company may challenge its chairman (takeover),
// and a chairman may offer to buy another company (merger). Every share votes: the computer
// players' holdings by a chance rule, the human players' as they answered, and a part of the
// unowned shares by the offer's appeal; the motion carries when the yes shares exceed half of the
// shares outstanding. The draws come from the synchronised generator in a fixed order, so every
// machine of a multiplayer game counts alike.

#include "Network/CommandRecords.h"

#include <cstdint>

// What a count found.
struct VoteOutcome {
    int32_t yesShares = 0;
    int32_t unownedYes = 0;
    int32_t unowned = 0;
    int32_t shares = 0;
    bool carried = false;
    bool counted = false;
};

// The highest merger offer per share: the offer travels in 16 bits.
constexpr int32_t kMostMergerOffer = 65535;
// The positions of the merger offer's slider for a base price: from the base price to twice it,
// no higher than the most a message carries.
int32_t MergerOfferPositions(int32_t basePrice);

namespace TakeoverVote {
// The action of the detail panel's takeover button.
void Start(int32_t companyId);
void SetRecord(const STakeoverVoteRecord& record);
// Counts the record (once every taking part flag is set) and applies the outcome.
void Count();
const VoteOutcome& GetLastOutcome();
} // namespace TakeoverVote

namespace MergerDialog {
// The action of the detail panel's merger button: the local company's offer for another one.
void Open();
} // namespace MergerDialog

namespace MergerVote {
void SetRecord(const SMergerVoteRecord& record);
void Count();
const VoteOutcome& GetLastOutcome();
} // namespace MergerVote
