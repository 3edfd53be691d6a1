// The key bindings: the actions' defaults in every language, which binding a key event fires, the
// rebinding that takes a key from another action, the bindings file written and read back, the
// lines a reader must refuse, and the listing in order.
#include "Engine/Core/Language.h"
#include "Engine/Core/LanguageFile.h"
#include "Engine/Core/Memory.h"
#include "Engine/UI/UIEvent.h"
#include "Interface/Hotkeys.h"
#include "Interface/Tutorial.h"
#include "Support/HotkeyTexts.h"
#include "Support/LanguageFixture.h"
#include "Support/RecordingGameHost.h"
#include "Support/TempFolder.h"
#include "World/GameOptions.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The value 255, which marks an action that has no key. It differs from the 0 that GetKey returns
// for an unknown name.
constexpr int32_t kNone = Hotkeys::kNoKey;
constexpr int32_t kShift = Hotkeys::kShift, kAlt = Hotkeys::kAlt, kCtrl = Hotkeys::kCtrl;
// Windows virtual-key codes. The function keys follow one another, so kF1 + 6 is F7; letters and
// digits are written as their characters.
constexpr int32_t kF1 = 0x70, kPageUp = 0x21, kPageDown = 0x22, kUp = 0x26, kPrintScreen = 0x2C, kTab = 0x09;
constexpr int32_t kGrave = 0xC0, kOemPlus = 0xBB, kOemMinus = 0xBD, kSlash = 0xBF, kBackslash = 0xDC;
constexpr int32_t kCloseBracket = 0xDD, kOpenBracket = 0xDB, kHome = 0x24, kEnd = 0x23;

// Looks the name up in the loaded language file, so it can be used only between SetUp and
// TearDown, not in a static table. That is why the cases carry text numbers instead of names.
std::string Name(int32_t text)
{
    return GetText(text);
}

// An action by its name text and the key it should be bound to (its modifier only with a key).
struct BindingCase {
    int32_t text, key, modifier;
};

template <size_t kCount>
void ExpectBindings(const BindingCase (&cases)[kCount])
{
    for (const BindingCase& c : cases) {
        const HotkeyBinding* binding = Hotkeys::FindByName(Name(c.text).c_str());
        ASSERT_NE(binding, nullptr) << c.text;
        EXPECT_EQ(binding->key, c.key) << c.text;
        // An unbound action's modifier has no meaning, so it is not compared.
        if (c.key != kNone) {
            EXPECT_EQ(binding->modifier, c.modifier) << c.text;
        }
    }
}

// Commands that count their runs, for the actions the tests press.
std::map<int32_t, int32_t> gRuns;
// Each text number makes a function of its own. The commands thus have different addresses, which
// FindByCallback needs to tell them apart.
template <int32_t kText>
int32_t Count()
{
    ++gRuns[kText];
    // Dispatch hands this result on, so the tests can see from the return value whether a command
    // took the key.
    return kEventConsumed;
}

// An entry ties a command to an action by its name text; the keys noted beside them are the
// defaults that the actions have after Init. Actions not listed here are bound too, but have no
// command to run.
const HotkeyAction kCommands[] = {
    {Count<3408>, 0, 0, 3408, 0}, // Shift+F7
    {Count<3429>, 0, 0, 3429, 0}, // Page Down
    {Count<3466>, 0, 0, 3466, 0}, // Up
    {Count<3470>, 0, 0, 3470, 0}, // Shift+Up
    {Count<3416>, 0, 0, 3416, 0}, // Print Screen, on key up
    {Count<3497>, 0, 0, 3497, 0}, // Ctrl+4, developer only
    {Count<3405>, 0, 0, 3405, 0}, // F6, also in the tutorial
    {Count<3425>, 0, 0, 3425, 0}, // T
};

// Starts each test with freshly made default bindings. The bindings, the language and the tutorial
// flag are global, so SetUp and TearDown restore them around each test.
class HotkeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts come first because actions are known by their names, and the language is set
        // before Init because the default keys depend on it. The commands are added before Init as
        // well, so that the bindings it makes can have them.
        const std::string lines = LanguageLines(HotkeyBindingTexts());
        gptLanguageFile = ParseLanguageText(lines.data(), int32_t(lines.size()));
        giInterfaceLanguage = kLanguageEnglish;
        gRuns.clear();
        Hotkeys::AddActions(kCommands, int32_t(std::size(kCommands)));
        // With 0 the defaults stand; the tests pass 1 to have the bindings file take part.
        Hotkeys::Init(0);
    }
    void TearDown() override
    {
        Hotkeys::Shutdown();
        Hotkeys::ClearActions();
        // Tests change these two globals and may stop early at a failed assertion, so they are put
        // back here and not left to the test.
        giInterfaceLanguage = kLanguageEnglish;
        gbTutorialRunning = 0;
        // The language file goes last, after Hotkeys, whose action names came from it, has been
        // shut down.
        gptLanguageFile->Free();
        DestroyObject(gptLanguageFile);
    }
    // Sends one key event straight to Dispatch, without the input queue. It returns kEventConsumed
    // when a command took the key and kEventPassOn otherwise.
    static int32_t Press(int32_t key, uint32_t flags, int32_t code = kEventKeyDown)
    {
        UIEvent event = UIEvent::Make(code, 0, key, 0, 0);
        event.flags = flags;
        return Hotkeys::Dispatch(event);
    }
    static std::string KeyText(int32_t text)
    {
        // Filled beforehand so that an empty result proves that GetKeyText wrote an empty text,
        // and not that it left the buffer alone.
        char out[128] = "untouched";
        Hotkeys::GetKeyText(Name(text).c_str(), out);
        return out;
    }
    // The bindings file's lines after the header, by action name.
    std::map<std::string, std::string> WrittenLines()
    {
        std::map<std::string, std::string> lines;
        std::istringstream in(folder.Read("hotkeys/hotkeys.txt"));
        std::string line;
        while (std::getline(in, line)) {
            // The file pads names with blanks, so the name ends before the first " = ". An unbound
            // action has nothing after it and gives an empty value.
            const size_t equals = line.find(" = ");
            if (line.empty() || line[0] == ';' || line[0] == '(' || equals == std::string::npos)
                continue;
            std::string name = line.substr(0, equals);
            // Cuts the padding off. For a name of blanks alone, find_last_not_of gives npos, and
            // adding 1 wraps it to 0, which erases the whole name.
            name.erase(name.find_last_not_of(' ') + 1);
            lines[name] = line.substr(equals + 3);
        }
        return lines;
    }

    TempFolder folder;
    // Supplies the game options. The developer option is off until a test sets it, which the
    // counts of 95 and the ignored Ctrl+4 rely on.
    RecordingGameHost host;
};

TEST_F(HotkeysTest, EveryActionStartsOnItsDefaultKey)
{
    const BindingCase cases[] = {
        {3400, kF1, 0},           {3408, kF1 + 6, kShift},   {3413, 0x91, 0},          {3414, kGrave, 0},
        {3416, kPrintScreen, 0},  {3417, kPrintScreen, kCtrl}, {3429, kPageDown, 0},    {3430, kPageUp, 0},
        {3437, kOemPlus, 0},      {3438, kOemMinus, 0},    {3440, kTab, 0},          {3441, kTab, kShift},
        {3841, 'G', kShift},      {3450, kSlash, 0},       {3454, 'L', 0},           {3457, kNone, 0},
        {3464, kNone, 0},         {3465, 'A', 0},          {3466, kUp, 0},           {3470, kUp, kShift},
        {3474, '1', 0},           {3475, '1', kShift},     {3492, '0', 0},           {3493, '0', kShift},
        {3494, '1', kCtrl},       {3503, kF1 + 2, kCtrl},  {3504, 0x6F, 0},          {3511, 0x6A, 0},
    };
    ExpectBindings(cases);
    EXPECT_EQ(KeyText(3408), "Shift+F7");
    EXPECT_EQ(KeyText(3417), "Ctrl+Print Screen");
    // Unbound gives an empty text here; an unknown name leaves the buffer untouched, as a later
    // test shows.
    EXPECT_EQ(KeyText(3457), "") << "an unbound action shows no key";
}

TEST_F(HotkeysTest, TheOtherLanguagesHaveTheirOwnDefaults)
{
    // Only the speed-up key needs a modifier column. In French the same key serves both
    // directions, Shift with it for faster and alone for slower, so a key is taken only together
    // with its modifier.
    struct Case {
        int32_t language;
        int32_t speedUpKey, speedUpModifier, speedDownKey, frameRateKey, cursorKey, turnBackKey;
    };
    const Case cases[] = {
        {kLanguageEnglish, kOemPlus, 0, kOemMinus, kSlash, kGrave, kOpenBracket},
        {kLanguageGerman, kCloseBracket, 0, kSlash, kBackslash, kGrave, kHome},
        {kLanguageItalian, kCloseBracket, 0, kSlash, kNone, kBackslash, kHome},
        {kLanguageSpanish, kCloseBracket, 0, kSlash, kNone, kNone, kHome},
        {kLanguageFrench, kOemPlus, kShift, kOemPlus, kSlash, kNone, kHome},
    };
    for (const Case& c : cases) {
        giInterfaceLanguage = c.language;
        // The defaults are chosen inside Init, so changing the language has no effect on the
        // bindings until it runs again.
        Hotkeys::Init(0);
        SCOPED_TRACE(c.language);
        const HotkeyBinding* speedUp = Hotkeys::FindByName(Name(3437).c_str());
        ASSERT_NE(speedUp, nullptr);
        EXPECT_EQ(speedUp->key, c.speedUpKey);
        EXPECT_EQ(speedUp->modifier, c.speedUpModifier);
        EXPECT_EQ(Hotkeys::GetKey(Name(3438).c_str()), c.speedDownKey);
        EXPECT_EQ(Hotkeys::GetKey(Name(3450).c_str()), c.frameRateKey);
        EXPECT_EQ(Hotkeys::GetKey(Name(3414).c_str()), c.cursorKey);
        EXPECT_EQ(Hotkeys::GetKey(Name(3434).c_str()), c.turnBackKey);
        EXPECT_EQ(Hotkeys::GetKey(Name(3435).c_str()), c.language == kLanguageEnglish ? kCloseBracket : kEnd);
    }
}

TEST_F(HotkeysTest, AKeyEventFiresTheBindingOfItsKeyAndModifier)
{
    struct Case {
        const char* what;
        int32_t key;
        uint32_t flags;
        int32_t code;
        int32_t fired; // the action text whose command ran, 0 none
    };
    // A binding of the exact key and modifier comes first: Shift+Up runs its own command.
    // Shift+Page Down has none and falls back to plain Page Down, but Ctrl does not fall back in
    // that way. Left and right Shift count as the same modifier.
    const Case cases[] = {
        {"Shift+F7", kF1 + 6, kFlagLeftShift, kEventKeyDown, 3408},
        {"right Shift+F7", kF1 + 6, kFlagRightShift, kEventKeyDown, 3408},
        {"Ctrl+Shift+F7 has no binding", kF1 + 6, kFlagLeftShift | kFlagCtrl, kEventKeyDown, 0},
        {"Shift+Page Down fires Page Down", kPageDown, kFlagLeftShift, kEventKeyDown, 3429},
        {"Ctrl+Page Down does not", kPageDown, kFlagCtrl, kEventKeyDown, 0},
        {"Up", kUp, 0, kEventKeyDown, 3466},
        {"Shift+Up is the zoom, not Up", kUp, kFlagLeftShift, kEventKeyDown, 3470},
        {"a key-up action ignores the key down", kPrintScreen, 0, kEventKeyDown, 0},
        {"and runs on the key up", kPrintScreen, 0, kEventKeyUp, 3416},
        {"a key-down action ignores the key up", kUp, 0, kEventKeyUp, 0},
        {"developer keys need the option", '4', kFlagCtrl, kEventKeyDown, 0},
        {"other event kinds", kUp, 0, kEventLeftDown, 0},
        {"no key", kNone, 0, kEventKeyDown, 0},
    };
    for (const Case& c : cases) {
        gRuns.clear();
        EXPECT_EQ(Press(c.key, c.flags, c.code), c.fired ? kEventConsumed : kEventPassOn) << c.what;
        // Checks that no second command ran along with the expected one, as could happen if
        // Shift+Up fired both its own action and Up.
        EXPECT_EQ(gRuns.size(), c.fired ? 1u : 0u) << c.what;
        if (c.fired) {
            EXPECT_EQ(gRuns[c.fired], 1) << c.what;
        }
    }
    host.options[GameOption::kDeveloperHotkeys] = 1;
    // The same press was passed on in the table above. It now fires without a new Init, so the
    // option is looked up when the key arrives.
    EXPECT_EQ(Press('4', kFlagCtrl), kEventConsumed);
    EXPECT_EQ(gRuns[3497], 1);
    // A bound action without a command passes the key on.
    EXPECT_EQ(Press('N', 0), kEventPassOn);
}

TEST_F(HotkeysTest, WhileTheTutorialRunsOnlyItsActionsFire)
{
    gbTutorialRunning = 1;
    EXPECT_EQ(Press('T', 0), kEventPassOn) << "the train list is not a tutorial action";
    // kF1 + 5 is F6, the key of action 3405.
    EXPECT_EQ(Press(kF1 + 5, 0), kEventConsumed) << "the options are";
    EXPECT_EQ(Press(kUp, 0), kEventConsumed) << "and so is the camera";
    EXPECT_EQ(gRuns[3425], 0);
    EXPECT_EQ(gRuns[3405], 1);
    gbTutorialRunning = 0;
    // The binding itself was kept while the tutorial ran; clearing the flag is enough to make T
    // work again.
    EXPECT_EQ(Press('T', 0), kEventConsumed);
}

TEST_F(HotkeysTest, RebindingTakesTheKeyFromTheActionThatHadIt)
{
    const std::string a = Name(3427), b = Name(3425); // S and T
    // A key and modifier belong to one action at a time. The action that had T is left without a
    // key and does not get S in return.
    ASSERT_EQ(Hotkeys::Rebind('T', 0, a.c_str()), 1);
    EXPECT_EQ(Hotkeys::GetKey(a.c_str()), 'T');
    EXPECT_EQ(Hotkeys::GetKey(b.c_str()), kNone) << "no exchange of keys";
    EXPECT_EQ(Press('S', 0), kEventPassOn) << "S is free now";

    ASSERT_EQ(Hotkeys::WriteFile("hotkeys\\hotkeys.txt"), 0) << "no hotkeys folder";
    // Writing a file into the folder creates it; WriteFile itself fails with 0 when the folder is
    // missing.
    folder.Write("hotkeys/keep", "");
    ASSERT_EQ(Hotkeys::WriteFile("hotkeys\\hotkeys.txt"), 1);
    EXPECT_EQ(WrittenLines()[b], "") << "the unbound action is written with an empty key";
    EXPECT_EQ(WrittenLines()[a], "T");

    // The empty entry in the file is what keeps the second action unbound. Were it left out,
    // nothing in the file would say that its default T no longer holds.
    Hotkeys::Init(1);
    EXPECT_EQ(Hotkeys::GetKey(a.c_str()), 'T');
    EXPECT_EQ(Hotkeys::GetKey(b.c_str()), kNone) << "read back, the action stays unbound";
}

TEST_F(HotkeysTest, RefusedRebindingsChangeNothing)
{
    struct Case {
        const char* what;
        int32_t key, modifier;
        std::string name;
    };
    // The three ways to be refused: by name, by key and by modifier. Action 3425 is looked at
    // after each, since a refused call must not have cleared its old key on the way.
    const Case cases[] = {
        {"an unknown action", 'Q', 0, "No Such Action"},
        {"a key outside the table", 0x5B, 0, Name(3425)},
        {"two modifiers", 'Q', kShift | kCtrl, Name(3425)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hotkeys::Rebind(c.key, c.modifier, c.name.c_str()), 0) << c.what;
        EXPECT_EQ(Hotkeys::GetKey(Name(3425).c_str()), 'T') << c.what;
    }
    // 255 is not a key of the table, yet it is accepted here as the request to unbind.
    EXPECT_EQ(Hotkeys::Rebind(kNone, 0, Name(3425).c_str()), 1) << "255 unbinds";
    EXPECT_EQ(Hotkeys::GetKey(Name(3425).c_str()), kNone);
}

TEST_F(HotkeysTest, TheWrittenFileHoldsTheHeaderAndTheActionsThatAreNotDevelopers)
{
    folder.Write("hotkeys/keep", "");
    ASSERT_EQ(Hotkeys::WriteFile("hotkeys\\hotkeys.txt"), 1);
    const std::string file = folder.Read("hotkeys/hotkeys.txt");
    // A search that may start only at position 0 tests whether the file begins with this text.
    EXPECT_EQ(file.rfind("; key bindings\n;\n;\n(Keys)\n", 0), 0u) << file.substr(0, 60);
    // "Action 3425" has 11 characters, so 21 blanks fill it up to 32 before the " = ". The 30
    // characters of the name checked next leave 2 blanks, hence the three before its equals sign.
    EXPECT_NE(file.find("\nAction 3425" + std::string(32 - 11, ' ') + " = T\n"), std::string::npos) << "padded to 32";
    EXPECT_NE(file.find("\nHide Bottom Interface (Toggle)   = Tab\n"), std::string::npos);
    const auto lines = WrittenLines();
    // The full listing has 113 actions; the 18 developer ones are left out.
    EXPECT_EQ(lines.size(), 95u);
    EXPECT_EQ(lines.count(Name(3497)), 0u) << "developer actions are never written";
    // In registration order: F1's action first, the last bookmark last.
    const size_t first = file.find(Name(3400)), last = file.find(Name(3493));
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(first, last);
    // The first line end after the last bookmark is also the last character of the file, so no
    // other entry follows.
    EXPECT_EQ(file.find('\n', last), file.size() - 1);

    // Written with the developer option on, the file is the same.
    host.options[GameOption::kDeveloperHotkeys] = 1;
    ASSERT_EQ(Hotkeys::WriteFile("hotkeys\\hotkeys.txt"), 1);
    // Unlike Dispatch and the listing, writing does not depend on the developer option.
    EXPECT_EQ(folder.Read("hotkeys/hotkeys.txt"), file);
}

TEST_F(HotkeysTest, ReadingTheFileAppliesEachLineItCanUse)
{
    folder.Write("hotkeys/hotkeys.txt", "; mine\n"
                                        "(Keys)\n"
                                        "Action 3425 = Ctrl+Q\n"           // T moves to Ctrl+Q
                                        "Action 3427 =\n"                  // S unbinds
                                        "Action 3423 = Hyper\n"            // not a key: C stays
                                        "Action 3420 = Ctrl+Shift+F7\n"    // two modifiers: N stays
                                        "No Such Action = F10\n"
                                        "Hide Bottom Interface (Toggle) = Alt+Num +\n"
                                        "Action 3442 = num +\n"            // the key text that holds a "+"
                                        "action 3436 = shift+k\n"          // names in any case
                                        "Action 3497 = Alt+D\n"            // developer actions can be read
                                        "Action 3429 = Page Up\n"          // Page Up leaves action 3430
                                        "Action 3418 = X\n"
                                        "Action 3418 = Y\n");              // later lines win
    // Lines with an unknown key, two modifiers or an unknown action are passed over, and the read
    // still succeeds. Only a file whose form is broken is refused, as in the next test.
    ASSERT_EQ(Hotkeys::ReadFile("hotkeys\\hotkeys.txt"), 1);
    // 0x6B is the key whose own text is "Num +". Actions 3440 and 3442 can both have it because
    // one uses Alt. Action 3430 ends up unbound although no line names it, since 3429 took its
    // key.
    const BindingCase cases[] = {
        {3425, 'Q', kCtrl}, {3427, kNone, 0},    {3423, 'C', 0},     {3420, 'N', 0},     {3440, 0x6B, kAlt},
        {3442, 0x6B, 0},    {3436, 'K', kShift}, {3497, 'D', kAlt},  {3429, kPageUp, 0}, {3430, kNone, 0},
        {3418, 'Y', 0},
    };
    ExpectBindings(cases);
    // An unknown name gives 0, not 255, so it can be told from an action without a key.
    EXPECT_EQ(Hotkeys::GetKey("No Such Action"), 0);
}

TEST_F(HotkeysTest, AFileThatCannotBeReadWholeKeepsTheDefaults)
{
    // In the second file a good line stands before the bad one. Action 3425 must still have T
    // afterwards, so the whole file has to be checked before a single binding is changed.
    const char* files[] = {
        "Action 3425 = Q\n(Keys)\n",                 // an entry before any section
        "(Keys)\nAction 3425 = Q\nno equals sign\n", // a line without "="
        "(Keys)\n = Q\n",                            // an empty name
    };
    for (const char* content : files) {
        folder.Write("hotkeys/hotkeys.txt", content);
        EXPECT_EQ(Hotkeys::ReadFile("hotkeys\\hotkeys.txt"), 0) << content;
        EXPECT_EQ(Hotkeys::GetKey(Name(3425).c_str()), 'T') << content;
    }
    EXPECT_EQ(Hotkeys::ReadFile("hotkeys\\missing.txt"), 0);
    // Too many entries for the reader: refused whole.
    std::string many = "(Keys)\n";
    // Each line would be good by itself; it is their number that has the file refused.
    for (int32_t n = 0; n < 301; ++n)
        many += "Action 3425 = Q\n";
    folder.Write("hotkeys/hotkeys.txt", many);
    EXPECT_EQ(Hotkeys::ReadFile("hotkeys\\hotkeys.txt"), 0);
    EXPECT_EQ(Hotkeys::GetKey(Name(3425).c_str()), 'T');
}

TEST_F(HotkeysTest, EveryKeyTextReadsBackAsItsKeyAndModifier)
{
    // Stops before 255, which means no key and has no name to read back.
    for (int32_t key = 0; key < 255; ++key) {
        if (!Hotkeys::IsValidKey(key, 0))
            continue;
        for (const int32_t modifier : {0, kShift, kAlt, kCtrl}) {
            char text[128];
            Hotkeys::FormatKeyText(key, modifier, text, int32_t(sizeof text));
            char keyName[128], modifierName[128];
            // The split has to leave a "+" that belongs to the key: "Ctrl+Num +" is the modifier
            // Ctrl and the key "Num +".
            Hotkeys::SplitKeyText(text, keyName, modifierName);
            // This also shows that no two keys share a name, as parsing a shared one could give
            // back only one of them.
            EXPECT_EQ(Hotkeys::ParseKeyName(keyName), key) << text;
            EXPECT_EQ(Hotkeys::ParseModifierName(modifierName), modifier) << text;
        }
    }
}

TEST_F(HotkeysTest, ThePunctuationKeysHaveNamesALineCanCarry)
{
    struct Case {
        int32_t key;
        const char* name;
    };
    // The semicolon's own English text would begin a comment in the file: it keeps its spelled name.
    const Case cases[] = {{0xBC, ","}, {0xDB, "["}, {0xDC, "\\"}, {0xBA, "Semicolon"}, {0xDE, "'"}};
    for (const Case& c : cases)
        EXPECT_STREQ(Hotkeys::GetKeyName(c.key), c.name) << c.key;
    folder.Write("hotkeys/keep", "");
    // These two bindings put the spelled "Semicolon" and the "[" into the file, where a bare
    // semicolon would turn the rest of the line into a comment and a bracket must not be taken for
    // a section.
    ASSERT_EQ(Hotkeys::Rebind(0xBA, kCtrl, Name(3425).c_str()), 1);
    ASSERT_EQ(Hotkeys::Rebind(0xDB, 0, Name(3423).c_str()), 1);
    Hotkeys::Init(1); // writes the file on the way and reads it back
    EXPECT_EQ(Hotkeys::GetKey(Name(3425).c_str()), 0xBA);
    EXPECT_EQ(Hotkeys::GetKey(Name(3423).c_str()), 0xDB);
}

TEST_F(HotkeysTest, KeysModifiersAndFlags)
{
    struct FlagCase {
        uint32_t flags;
        int32_t modifier;
    };
    const FlagCase flags[] = {{0, 0},
                              {kFlagLeftShift, kShift},
                              {kFlagRightShift | kFlagLeftShift, kShift},
                              {kFlagAlt, kAlt},
                              {kFlagCtrl, kCtrl},
                              {kFlagCtrl | kFlagLeftShift, 5},
                              {kFlagLeftButton, 0}};
    for (const FlagCase& c : flags)
        EXPECT_EQ(Hotkeys::ModifierFromEventFlags(c.flags), c.modifier) << c.flags;
    EXPECT_EQ(Hotkeys::IsValidKey('A', 0), 1);
    // The second argument takes event flags such as kFlagCtrl, while Rebind takes modifiers such
    // as kCtrl.
    EXPECT_EQ(Hotkeys::IsValidKey('A', kFlagCtrl), 1);
    EXPECT_EQ(Hotkeys::IsValidKey('A', kFlagCtrl | kFlagAlt), 0);
    EXPECT_EQ(Hotkeys::IsValidKey(0x5B, 0), 0) << "the Windows key is not in the table";
    // An empty name means no key, so an empty entry unbinds its action; -1 means not a key at all,
    // and the reader then keeps the old binding.
    EXPECT_EQ(Hotkeys::ParseKeyName(""), kNone);
    EXPECT_EQ(Hotkeys::ParseKeyName("Hyper"), -1);
    // An unknown modifier gives the same 0 as no modifier, so the result alone does not tell them
    // apart.
    EXPECT_EQ(Hotkeys::ParseModifierName("Meta"), 0);
}

TEST_F(HotkeysTest, TheCommandsOfOtherLayersAreFoundByTheirCallbacks)
{
    int32_t key = 0, flags = -1;
    ASSERT_EQ(Hotkeys::FindByCallback(Count<3470>, key, flags), 1);
    EXPECT_EQ(key, kUp);
    // The modifier comes back as event flags, the form that IsValidKey takes, and not as kShift.
    EXPECT_EQ(uint32_t(flags), uint32_t(kFlagLeftShift));
    ASSERT_EQ(Hotkeys::Rebind(kNone, 0, Name(3470).c_str()), 1);
    // Marker values, to show that a failed search leaves both outputs as they were.
    key = 7, flags = 9;
    EXPECT_EQ(Hotkeys::FindByCallback(Count<3470>, key, flags), 0) << "an unbound action is not found";
    EXPECT_EQ(key, 7);
    EXPECT_EQ(flags, 9);
}

TEST_F(HotkeysTest, NamesMatchWithoutCaseByTheirFirst127Characters)
{
    const std::string longName(140, 'x');
    // Of the 140 characters 127 are kept, which with the terminator fill a buffer of 128. The
    // search below has another case and another ending, and matches because neither is looked at.
    ASSERT_EQ(Hotkeys::Register(0, 0, 'Q', kAlt, Hotkeys::kOnKeyDown, nullptr, longName.c_str(), -1, nullptr), 1);
    const std::string other = std::string(127, 'X') + "different tail";
    const HotkeyBinding* binding = Hotkeys::FindByName(other.c_str());
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(std::string(binding->name), std::string(127, 'x'));
    EXPECT_EQ(binding->key, 'Q');
    EXPECT_NE(Hotkeys::FindByName("action 3425"), nullptr);
    char out[128] = "untouched";
    EXPECT_EQ(Hotkeys::GetKeyText("nothing", out), 0);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(Hotkeys::GetKey("nothing"), 0);
}

TEST_F(HotkeysTest, RegisteringOnATakenKeyLeavesTheOtherActionUnbound)
{
    // Registering takes a key over just as Rebind does. The newcomer borrows the command of action
    // 3408, so its run is counted under that number.
    ASSERT_EQ(Hotkeys::Register(0, 0, 'T', 0, Hotkeys::kOnKeyDown, Count<3408>, "Newcomer", -1, nullptr), 1);
    EXPECT_EQ(Hotkeys::GetKey(Name(3425).c_str()), kNone);
    EXPECT_EQ(Press('T', 0), kEventConsumed);
    EXPECT_EQ(gRuns[3408], 1);
    EXPECT_EQ(Hotkeys::Register(0, 0, 0x5B, 0, Hotkeys::kOnKeyDown, nullptr, "Refused", -1, nullptr), 0);
    // A refused registration leaves no entry behind, not even one without a key.
    EXPECT_EQ(Hotkeys::FindByName("Refused"), nullptr);
}

TEST_F(HotkeysTest, TheListingGivesTheActionsInOrder)
{
    std::vector<std::string> names;
    // The null that ends the listing also sets it back to the start: the second loop below begins
    // at the first action again without a reset in between. A caller that stops halfway would have
    // the next walk continue from there.
    while (const HotkeyListEntry* entry = Hotkeys::NextInOrder())
        names.push_back(entry->name);
    ASSERT_EQ(names.size(), 95u) << "without the developer option";
    EXPECT_EQ(names.front(), Name(3400));
    // The order is that of registration, not of the text numbers: 3841 stands in the middle,
    // between texts of the 3400s.
    EXPECT_EQ(names[44], Name(3841));
    EXPECT_EQ(names.back(), Name(3493));

    host.options[GameOption::kDeveloperHotkeys] = 1;
    int32_t count = 0;
    std::string lastKey;
    while (const HotkeyListEntry* entry = Hotkeys::NextInOrder()) {
        ++count;
        lastKey = entry->keyText;
        EXPECT_NE(entry->name[0], 0);
    }
    // The 95 from before and the 18 developer actions, which the option adds to the listing.
    EXPECT_EQ(count, 113);
    EXPECT_EQ(lastKey, "Num *");
}

} // namespace
