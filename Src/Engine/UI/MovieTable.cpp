// The table of the movies a movie control plays, by movie number.
#include "Engine/UI/MovieControl.h"

namespace {

// name, restore cursor, open flag, loop, draw, loop start, hide cursor, volume
const MovieRow kMovies[kMovieTableSize] = {
    {"", 0, 0, 0, 0, 0, 0, 0.5f},
    {"intro_01", 1, 0, 0, 1, 0, 1, 0.5f},
    {"lose", 0, 0, 0, 1, 0, 0, 0.5f},
    {"win", 0, 0, 0, 1, 0, 0, 0.5f},
    {"preintro", 1, 0, 0, 1, 0, 1, 0.5f},
    {"dummy1", 1, 0, 0, 1, 0, 1, 0.5f},
    {"dummy2", 1, 0, 0, 1, 0, 1, 0.5f},
    {"dummy3", 1, 0, 0, 1, 0, 1, 0.5f},
    {"dummy4", 1, 0, 0, 1, 0, 1, 0.5f},
    {"dummy5", 1, 0, 0, 1, 0, 1, 0.5f},
    {"dummy6", 1, 0, 0, 1, 0, 1, 0.5f},
    {"WestToBuffalo", 1, 0, 0, 1, 0, 1, 0.25f},
    {"New_Germany", 1, 0, 0, 1, 0, 1, 0.3f},
    {"TransCon", 1, 0, 0, 1, 0, 1, 0.2f},
    {"Texas", 1, 0, 0, 1, 0, 1, 0.2f},
    {"War_Effort", 1, 0, 0, 1, 0, 1, 0.26f},
    {"BloodIron", 1, 0, 0, 1, 0, 1, 0.24f},
    {"Britain", 1, 0, 0, 1, 0, 1, 0.25f},
    {"Alps", 1, 0, 0, 1, 0, 1, 0.15f},
    {"French", 1, 0, 0, 1, 0, 1, 0.15f},
    {"Orient", 1, 0, 0, 1, 0, 1, 0.15f},
    {"Argentina", 1, 0, 0, 1, 0, 1, 0.2f},
    {"CapeToCairo", 1, 0, 0, 1, 0, 1, 0.2f},
    {"Japan", 1, 0, 0, 1, 0, 1, 0.1f},
    {"Greenland", 1, 0, 0, 1, 0, 1, 0.3f},
    {"Dutchlantis", 1, 0, 0, 1, 0, 1, 0.33f},
    {"California", 1, 0, 0, 1, 0, 1, 0.2f},
    {"Campaign_Win", 1, 0, 0, 1, 0, 1, 0.5f},
    {"Loop_A", 1, 0, 1, 1, 0, 0, 0.5f},
    {"Loop_B", 1, 0, 1, 1, 0, 0, 0.5f},
    {"Loop_C", 1, 0, 1, 1, 0, 0, 0.5f},
    {"Loop_D", 1, 0, 1, 1, 0, 0, 0.5f},
    {"Transition_A_to_B", 1, 0, 0, 1, 0, 0, 0.5f},
    {"Transition_B_to_A", 1, 0, 0, 1, 0, 0, 0.5f},
    {"Transition_B_to_C", 1, 0, 0, 1, 0, 0, 0.5f},
    {"Transition_C_to_B", 1, 0, 0, 1, 0, 0, 0.5f},
    {"Transition_C_to_D", 1, 0, 0, 1, 0, 0, 0.5f},
    {"Transition_D_to_C", 1, 0, 0, 1, 0, 0, 0.5f},
};

} // namespace

// Movie numbers are row positions, so inserting or moving a row renumbers the ones after it;
// Loop_A, for example, is number 28. The rows are constant and last as long as the program, so
// callers may keep the pointer and never free it.
const MovieRow* GetMovieRow(int32_t number)
{
    // Numbers 0 to 37 give a row; -1 and 38 give null. Row 0 is a real row with an empty name, so
    // a result that is not null does not yet mean there is a movie: Play tests the name's first
    // character too and treats both cases as missing.
    return number >= 0 && number < kMovieTableSize ? &kMovies[number] : nullptr;
}
