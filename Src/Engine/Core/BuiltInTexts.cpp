/*
 * Holds replacement texts compiled into the program and finds them by text number. One lookup
 * serves five languages: it rejects numbers outside a fixed range, settles the language, answers
 * English map titles straight from an array and searches the language's sorted table for the rest.
 * A second lookup searches a single table of error messages that has no language. Both return null
 * when there is no entry. All the data is constant, so calls share no changing state and need no
 * order.
 */
#include "Engine/Core/BuiltInTexts.h"

#include <algorithm>
#include <iterator>

// The order matters: a title's index is its text number minus kFirstScenarioMapTitle, so inserting
// or moving one shifts the numbers of those after it. The French table holds the same 28 titles in
// the same order, as 3940 to 3967.
const char* const kScenarioMapTitles[kScenarioMapTitleCount] = {
    "Argentina Opens Up", "Britain", "British Isles", "California Island", "Central Pacific",
    "Chicago to New York", "Crossing the Alps", "Dutchlantis", "East Coast, USA", "Eastern Canada",
    "France", "Germantown", "Germany", "Go West!", "Greenland Growing", "Italy", "Japan trembles",
    "Mississippi Valley", "New Beginnings", "Orient Express", "Vardel Unfinished",
    "South East Australia", "South East USA", "State of Germany", "Texas Tea", "Tex-Mex",
    "Third Republic", "War Effort",
};

namespace {

// One text under its number, the key of the binary search.
struct Correction {
    int32_t number;
    // Points to a string literal, so it stays valid for the whole run and is not to be freed.
    // Marks such as %1 are handed out unfilled.
    const char* text;
};

// Texts are in the Windows-1252 code page of the plain language files. Each table is sorted by
// number.
constexpr Correction kEnglish[] = {
    {3745, "To found your first company you need a starting capital of at least $1,300,000. Set your "
           "personal investment and the outside investment with the two sliders."},
    {3747, "Your company needs a starting capital of at least $1,300,000. Raise your personal "
           "investment or the outside investment."},
    {3925, ","},
    {3926, "."},
    {3927, "\\"},
    {3928, "]"},
    {3929, "["},
    {3930, "/"},
    {3931, ";"},
    {3932, "'"},
    {3970, "Company Logo"},
    {3971, "Settings"},
    {3972, " (An additional %1 was paid to other companies for using their track)"},
    {3973, "After_"},
    {3974, "%1 %2"},
    {4006, "The tutorial needs a starting capital of at least $1,300,000. Please raise your personal "
           "investment or the outside investment."},
    {4007, "Heartland, USA"},
};

// The starting capital is written out in texts 3747 and 4006 of all five tables, and in English
// 3745 too, so a new amount has to be changed in each.
constexpr Correction kGerman[] = {
    {231, "%1 in %2"},
    {3684, "Geben Sie auf Wunsch ein Passwort an:"},
    {3747, "Ihre Gesellschaft braucht ein Startkapital von mindestens $1.300.000. Erh\xF6hen Sie Ihre "
           "pers\xF6nliche Einlage oder die Fremdeinlage."},
    {4006, "Das Tutorial verlangt ein Startkapital von mindestens $1.300.000. Bitte erh\xF6hen Sie Ihre "
           "pers\xF6nliche Einlage oder die Fremdeinlage."},
    {4007, "Heartland, USA"},
};

// A literal is split where a letter from a to f follows a hex escape, as in "\xE9" "e": unsplit,
// the e would be read as a further digit of the escape.
constexpr Correction kFrench[] = {
    {249, "Sauvegarder la partie"},
    {3747, "Votre compagnie a besoin d'un capital de d\xE9part d'au moins $1.300.000. Augmentez votre "
           "investissement personnel ou l'investissement ext\xE9rieur."},
    {3940, "L'Argentine s'ouvre"},
    {3941, "Grande-Bretagne"},
    {3942, "\xCEles Britanniques"},
    {3943, "\xCEle de Californie"},
    {3944, "Pacifique central"},
    {3945, "De Chicago \xE0 New York"},
    {3946, "La travers\xE9" "e des Alpes"},
    {3947, "Dutchlantis"},
    {3948, "C\xF4te Est, \xC9tats-Unis"},
    {3949, "Est du Canada"},
    {3950, "France"},
    {3951, "Germantown"},
    {3952, "Allemagne"},
    {3953, "Cap \xE0 l'Ouest !"},
    {3954, "Le Groenland grandit"},
    {3955, "Italie"},
    {3956, "Le Japon tremble"},
    {3957, "Vall\xE9" "e du Mississippi"},
    {3958, "Nouveaux d\xE9parts"},
    {3959, "Orient-Express"},
    {3960, "Vardel inachev\xE9"},
    {3961, "Sud-Est de l'Australie"},
    {3962, "Sud-Est des \xC9tats-Unis"},
    {3963, "\xC9tat d'Allemagne"},
    {3964, "L'or noir du Texas"},
    {3965, "Tex-Mex"},
    {3966, "Troisi\xE8me R\xE9publique"},
    {3967, "Effort de guerre"},
    {3971, "Param\xE8tres"},
    {4006, "Le didacticiel demande un capital de d\xE9part d'au moins $1.300.000. Augmentez votre "
           "investissement personnel ou l'investissement ext\xE9rieur."},
    {4007, "Heartland, USA"},
};

constexpr Correction kItalian[] = {
    {3747, "La tua compagnia ha bisogno di un capitale iniziale di almeno $1.300.000. Aumenta il tuo "
           "investimento personale o l'investimento esterno."},
    {3801, "Ora clicca su 'Aumenta il capitale'."},
    {4006, "L'esercitazione richiede un capitale iniziale di almeno $1.300.000. Aumenta il tuo "
           "investimento personale o l'investimento esterno."},
    {4007, "Heartland, USA"},
};

constexpr Correction kSpanish[] = {
    {647, "+"},
    {3747, "Su compa\xF1\xED" "a necesita un capital inicial de al menos $1.300.000. Aumente su inversi\xF3n "
           "personal o la inversi\xF3n externa."},
    {4006, "El tutorial exige un capital inicial de al menos $1.300.000. Aumente su inversi\xF3n personal "
           "o la inversi\xF3n externa."},
    {4007, "Heartland, USA"},
};

// A half-open range, which lets tables of different lengths stand in one array.
struct Table {
    const Correction* begin;
    const Correction* end;
};

// Indexed by language number: 0 English, 1 German, 2 French, 3 Italian, 4 Spanish.
constexpr Table kTables[] = {
    {std::begin(kEnglish), std::end(kEnglish)}, {std::begin(kGerman), std::end(kGerman)},
    {std::begin(kFrench), std::end(kFrench)},   {std::begin(kItalian), std::end(kItalian)},
    {std::begin(kSpanish), std::end(kSpanish)},
};

const char* Find(const Correction* begin, const Correction* end, int32_t number)
{
    // Finds the first entry whose number is not below the one sought. In kGerman, 3700 lands on
    // 3747. An entry out of order could be missed without any error.
    const Correction* c =
        std::lower_bound(begin, end, number, [](const Correction& e, int32_t n) { return e.number < n; });
    // The end test must come first, as end points past the last entry. The number is compared
    // because the search also stops at a larger one: 3747 is not 3700, so the result is null.
    return c != end && c->number == number ? c->text : nullptr;
}

// The messages with which the core services end the program.
constexpr Correction kFallbacks[] = {
    {7, "File error opening '%1'"},
    {65, "Internal error: a pointer list still holds items after clearing."},
    {66, "Internal error: a pointer list lost count of its items."},
    {68, "Velmora Demo - Fatal Error"},
    {69, "Fatal error."},
    {92, "Unknown kind of texture file: '%1'"},
    {95, "Texture not found: '%1'"},
    {96, "The pack file '%1' cannot be opened or is damaged."},
    {97, "The pack file '%1' is of a version that is too old."},
    {98, "Data file not found: '%1'"},
    {99, "Cannot open the file '%1' (current folder '%2')."},
    {100, "A data file ended before all of it was read."},
    {3867, "File error opening '%1'"},
};

} // namespace

// A correction added below 231 or above 4007 is not found until the range test is widened.
const char* GetBuiltInCorrection(int32_t language, int32_t number)
{
    // Every correction lies in this range; the common case leaves at once.
    if (number < 231 || number > 4007)
        return nullptr;
    // Only an unknown language falls back to English. A known one without the entry gives null:
    // 3971 is "Settings" for language 9 but null for German.
    if (language < 0 || language >= int32_t(std::size(kTables)))
        language = 0;
    // Runs before the table search, so an entry for a map title in kEnglish would never be
    // reached.
    if (language == 0 && number >= kFirstScenarioMapTitle &&
        number < kFirstScenarioMapTitle + kScenarioMapTitleCount)
        return kScenarioMapTitles[number - kFirstScenarioMapTitle];
    return Find(kTables[language].begin, kTables[language].end, number);
}

const char* GetBuiltInFallback(int32_t number)
{
    // No range test here, since these numbers start at 7, below the range of the corrections.
    return Find(std::begin(kFallbacks), std::end(kFallbacks), number);
}
