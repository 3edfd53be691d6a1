#pragma once
// The cap that large cash balances put on the interest they earn, shared by companies and players.

#include <cmath>

// The rate capped by the cash tiers: above 500 million 1%, 20 million 2%, 5 million 3%, 2 million 4%.
inline double CapDepositRateByCash(double rate, double cash)
{
    if (cash > 500000000.0)
        return std::fmin(rate, 0.01);
    if (cash > 20000000.0)
        return std::fmin(rate, 0.02);
    if (cash > 5000000.0)
        return std::fmin(rate, 0.03);
    if (cash > 2000000.0)
        return std::fmin(rate, 0.04);
    return rate;
}
