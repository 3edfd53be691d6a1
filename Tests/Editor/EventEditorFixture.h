#pragma once
// The scenario events page and its two editors for tests: a session with small layouts of the
// detail window's frame and page 11, "EventConditions.win" and "EventEffects.win" (each control
// in a cell of its own), the texts the page and its rows show, the window and input managers,
// and ways to drive the page and to queue what the designer does in an editor before it opens
// (its modal loop takes the queue and ends when the queue is empty).

#include "Support/SessionFixture.h"

#include "Engine/UI/UIEvent.h"
#include "World/ScenarioEvent.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class EditorDetailWindow;
class EditorWindow;

// The texts of the page, its editors and the rows they show, and the names of the condition
// variables and effects the tests use.
LanguageEntries EventEditorTexts();

class EventEditorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The detail window on the events page, in the window manager without its modal loop.
    EditorDetailWindow& OpenPage();
    void Close();
    // What the controls queued is handled as the main loop would.
    void Pump();
    int32_t Send(int32_t code, int32_t id, intptr_t value);
    // A press (a check box's new state, an ended edit), a click, a double click.
    int32_t Press(int32_t id, intptr_t value = 0) { return Send(kEventControlPressed, id, value); }
    int32_t Click(int32_t id) { return Send(kEventControlClicked, id, id); }
    int32_t DoubleClick(int32_t id) { return Send(kEventLeftDoubleClicked, id, 0); }
    // A radio or check box set as a press on it sets it, then its press.
    void ChooseRadio(int32_t id);
    void Type(int32_t id, const char* text);
    // The list's item of the value chosen as a click on it would choose it.
    void Choose(int32_t listId, int32_t value);
    bool Shown(int32_t id) const;
    bool Checked(int32_t id) const;
    std::string Text(int32_t id) const;
    std::vector<int32_t> Items(int32_t listId) const;
    std::vector<std::string> Rows(int32_t listId) const;

    // Queued for an editor that opens next: a radio or box set and pressed, a text typed into a
    // field, a list item chosen by value, a button clicked.
    void QueueRadio(int32_t id);
    void QueueType(int32_t id, const std::string& text);
    void QueueChoose(int32_t listId, int32_t value);
    void QueueClick(int32_t id);

    // The events of the database in their evaluation order, by name.
    std::string EventOrder() const;
    ScenarioEvent* EventNamed(const char* name) const;
    // A territory with land cells and a name.
    int32_t AddTerritory(const char* name);

    SessionFixture& Game() { return *mGame; }
    RecordingDialog& Dialog() { return mGame->Dialog(); }
    EditorDetailWindow& Page() { return *mWindow; }

private:
    void Queue(const UIEvent& event);

    std::unique_ptr<SessionFixture> mGame;
    EditorDetailWindow* mWindow = nullptr;
    std::deque<std::string> mQueuedTexts;
};

// An editor window built on its own for tests of its controls: added to the window manager.
void ShowForTest(EditorWindow* window);
void RemoveAfterTest(EditorWindow* window);
