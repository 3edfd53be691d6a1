#pragma once
// The start-company dialog: the local player chooses how much of his own money he invests and how
// much outside capital the company raises, names it and picks a logo among the free ones. OK
// founds the company at once in single play and asks the host in a multiplayer game (request 25).
// The chosen sums, the name and the logo choice are kept between openings.

#include <cstdint>

// A slider's range of money: `positions` values from the minimum to the maximum, evenly apart.
struct InvestmentRange {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t step = 1;
    int32_t positions = 1;

    // The value of a position (the minimum for a single position).
    int32_t ValueAt(int32_t position) const;
    // The position nearest below the value, within the positions.
    int32_t PositionBelow(int32_t value) const;
};

// The personal investment's range for a player of that margin net worth.
InvestmentRange PersonalInvestmentRange(double worth);
// The outside capital's range for a personal investment and the founder's leverage.
InvestmentRange OutsideInvestmentRange(int32_t personal, double leverage);

namespace StartCompanyDialog {

constexpr int32_t kPersonalSlider = 29007;
constexpr int32_t kOutsideSlider = 29008;
constexpr int32_t kPersonalValue = 29001;
constexpr int32_t kOutsideValue = 29002;
constexpr int32_t kNameField = 29003;
constexpr int32_t kNextLogo = 29004;
constexpr int32_t kPreviousLogo = 29005;
constexpr int32_t kLogoImage = 29006;
constexpr int32_t kNameLength = 50;

// Runs the dialog and founds the company on OK.
void Open();

// What the dialog holds (between openings too).
int32_t GetPersonalInvestment();
int32_t GetOutsideInvestment();
const char* GetName();
int32_t GetLogoChoice();

} // namespace StartCompanyDialog
