// Stand-in: the editor comes with its own subsystem; nothing makes it yet.
#include "Editor/MapEditor.h"

MapEditor* gptMapEditor = nullptr;

bool MapEditor::IsOpen()
{
    return gptMapEditor != nullptr;
}
