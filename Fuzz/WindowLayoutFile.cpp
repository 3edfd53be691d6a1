// The window layout reader over a fuzzed ".win" file, read from memory as Window::LoadLayout reads
// the file's bytes. A layout that reads holds controls of the known types, each with terminated
// strings, and takes the commands and input of a window; one that does not gives exactly one
// refusal through FatalError and an empty window. The map overview (type 4096) is the player
// interface's, as in the game.
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/MapOverviewControl.h"

#include "Support/FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    RegisterMapOverviewControl();
    WindowManager manager;
    gptWindowManager = &manager;
    {
        FatalErrorTrap trap;
        Window window;
        const bool read = window.ReadLayout(data, int32_t(size), 0.0f, 0.0f, "Fuzz.win");
        FUZZ_CHECK(read == (trap.Count() == 0));
        FUZZ_CHECK(read || trap.Count() == 1);
        FUZZ_CHECK(read || window.GetBottomControl() == nullptr);
        FUZZ_CHECK(std::strlen(window.GetLayoutName()) < sizeof window.layoutName);
        for (Control* control = window.GetBottomControl(); control; control = control->above) {
            FUZZ_CHECK(ControlRecordSize(control->GetType()) > 0);
            FUZZ_CHECK(control->GetWindow() == &window);
            if (const char* help = control->GetHelpText())
                FUZZ_CHECK(std::strlen(help) < size);
            if (const char* bag = control->GetImageBagName())
                FUZZ_CHECK(std::strlen(bag) < size);
            if (auto* button = dynamic_cast<Button*>(control); button && button->GetCaption())
                FUZZ_CHECK(std::strlen(button->GetCaption()) < size);
            if (auto* field = dynamic_cast<EditField*>(control))
                FUZZ_CHECK(std::strlen(field->GetText()) < size);
            if (auto* check = dynamic_cast<CheckBox*>(control))
                FUZZ_CHECK(std::strlen(check->GetLabel()) < size);
        }
        if (read) {
            manager.AddWindow(&window, 1);
            // Input and commands as a screen would give them.
            for (const int32_t code : {2, 6, 7, 3, 4, 30, 101, 109, 134, 145, 146, 178, 181, 173, 186, 187, 188}) {
                UIEvent event = UIEvent::Make(code, 0, 'A', 0, 0);
                event.pointerX = 0.5f;
                event.pointerY = 0.5f;
                if (Control* first = window.GetBottomControl())
                    event.id = code >= 100 ? first->GetId() : 0;
                manager.SendEvent(event);
            }
            window.Draw();
            manager.RemoveWindow(&window);
        }
    }
    gptWindowManager = nullptr;
    return 0;
}
